/*
 * Builds the messages of a simulated scale and barcode reader, and converts control characters to
 * names and back. For the scale, each call first lets the clock decide whether a new weighing
 * begins, then builds the content from the count of frames already sent, counts the frame and
 * wraps it. The reader's messages are prepared all at once. Both directions of the conversion use
 * one name table, so the names printed are the names accepted.
 */
#include "quadros_periferico.h"

#include "codigo_barras.h"

#include <QStringList>
#include <iterator>

namespace {

constexpr int LimiteSequencia = 999;
constexpr char Apagar = 0x7F;

// The position is the character code, so the order must not change: "CR" is at 13. DEL, at 0x7F,
// lies outside the table and is handled apart.
const char* const NomesControle[] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                     "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                     "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                     "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// C must satisfy EhControle; another character would index past the 32 names.
QString NomeControle(char c)
{
    if (c == Apagar)
        return "DEL";
    return NomesControle[static_cast<unsigned char>(c)];
}

// The code of the control character named NOME, or -1.
int CodigoControle(const QString& nome)
{
    if (nome == "DEL")
        return Apagar;
    for (int c = 0; c < static_cast<int>(std::size(NomesControle)); ++c) {
        if (nome == NomesControle[c])
            return c;
    }
    return -1;
}

// The cast matters where char is signed: a Latin-1 letter such as 0xE7 would be negative and pass
// for a control character.
bool EhControle(char c)
{
    return static_cast<unsigned char>(c) < 0x20 || c == Apagar;
}

qint64 Potencia10(int expoente)
{
    qint64 valor = 1;
    for (int i = 0; i < expoente; ++i)
        valor *= 10;
    return valor;
}

// A 0 for INICIO or FIM means no character at all, so NUL cannot serve as a delimiter.
QByteArray Enquadrar(const QByteArray& conteudo, int inicio, int fim)
{
    QByteArray quadro;
    if (inicio != 0)
        quadro.append(static_cast<char>(inicio));
    quadro.append(conteudo);
    if (fim != 0)
        quadro.append(static_cast<char>(fim));
    return quadro;
}

} // namespace

QString FormatarPeso(const TOpcoesBalanca& opcoes, qint64 gramas)
{
    const qint64 fator = Potencia10(opcoes.decimais);
    // Adding 500 rounds to nearest in whole numbers: 20505 g with 2 decimals gives 2051000 / 1000
    // = 2051.
    const qint64 valor = (gramas * fator + 500) / 1000;
    if (opcoes.protocolo != TProtocoloBalanca::Colchetes || opcoes.decimais == 0)
        return QString::number(valor);
    // The fraction is padded with zeros, or 20.05 would come out as 20.5.
    return QString("%1.%2").arg(valor / fator).arg(valor % fator, opcoes.decimais, 10, QChar('0'));
}

TPesagemSimulada::TPesagemSimulada(const TOpcoesBalanca& opcoes) : opcoes(opcoes) {}

QByteArray TPesagemSimulada::ProximoQuadro()
{
    if (!relogio.isValid() || relogio.elapsed() >= opcoes.pesagem)
        IniciarPesagem();
    const QByteArray conteudo = MontarConteudo().toLatin1();
    // Counted after the content is built, so the first frame of a weighing sees 0.
    ++quadro;
    return Enquadrar(conteudo, opcoes.inicio, opcoes.fim);
}

void TPesagemSimulada::IniciarPesagem()
{
    quadro = 0;
    // Runs from 1 to 999 and back to 1: 999 % 999 + 1 = 1.
    sequencia = sequencia % LimiteSequencia + 1;
    relogio.start();
}

QString TPesagemSimulada::MontarConteudo() const
{
    // A fixed frame replaces the protocol's content, but still gets the start and end characters.
    if (!opcoes.quadro.isEmpty())
        return QString::fromLatin1(opcoes.quadro);
    const bool estavel = opcoes.protocolo == TProtocoloBalanca::Sequencia
                         || (!opcoes.nuncaEstavel && quadro >= opcoes.oscilar);
    // The shortfall shrinks with each frame: 20500 g goes 10250, 13667, 15375. The + 2 keeps the
    // divisor from 0 and the first weight above nothing.
    const qint64 gramas = estavel ? opcoes.gramas : opcoes.gramas - opcoes.gramas / (quadro + 2);
    const QString peso = FormatarPeso(opcoes, gramas);
    if (opcoes.protocolo == TProtocoloBalanca::Posicional)
        return QChar::fromLatin1(estavel ? opcoes.caractereEstavel : opcoes.caractereInstavel)
               + peso.rightJustified(opcoes.tamanhoPeso, '0');
    if (opcoes.protocolo == TProtocoloBalanca::Sequencia)
        return QString("%1 ").arg(sequencia, 3, 10, QChar('0')) + peso.rightJustified(opcoes.tamanhoPeso, '0');
    // One more digit takes the place of the U, so settled and unsettled frames have equal length.
    if (estavel)
        return "[" + peso.rightJustified(opcoes.tamanhoPeso + 1, '0') + "]";
    return "[U" + peso.rightJustified(opcoes.tamanhoPeso, ' ') + "]";
}

QList<QByteArray> PrepararCodigos(const TOpcoesLeitor& opcoes, int quantidade)
{
    QStringList codigos;
    if (!opcoes.arquivo.isEmpty()) {
        codigos = LerLinhasArquivo(opcoes.arquivo, quantidade, "códigos");
    } else {
        const int total = quantidade > 0 ? quantidade : QuantidadeCodigosPadrao;
        for (int i = 0; i < total; ++i)
            codigos.append(MontarCodigoBarras(opcoes.produto, opcoes.preEtiquetaInicial + i, opcoes.pecas));
    }
    QList<QByteArray> mensagens;
    for (const QString& codigo : codigos)
        mensagens.append(opcoes.inicio + codigo.toLatin1() + opcoes.fim);
    return mensagens;
}

QString DescreverBytes(const QByteArray& bytes)
{
    QString texto;
    for (const char c : bytes)
        texto += EhControle(c) ? "<" + NomeControle(c) + ">" : QString(QChar::fromLatin1(c));
    return texto;
}

QByteArray LerBytes(const QString& texto)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // An unknown name yields only its "<" as plain text and the scan resumes right after it,
        // so "<<CR>" becomes "<" and a carriage return.
        const qsizetype fecha = texto[i] == '<' ? texto.indexOf('>', i) : -1;
        const int codigo = fecha > i ? CodigoControle(texto.mid(i + 1, fecha - i - 1)) : -1;
        if (codigo < 0) {
            bytes.append(texto[i].toLatin1());
            continue;
        }
        bytes.append(static_cast<char>(codigo));
        // The loop's own increment then steps past the ">".
        i = fecha;
    }
    return bytes;
}
