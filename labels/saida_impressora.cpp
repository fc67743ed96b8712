// Label printer output: direct send, port print of a work file and work-file naming, over files
// (device files included), raw TCP printers and raw CUPS jobs.
#include "saida_impressora.h"

#include "erro.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMutex>
#include <QTcpSocket>
#include <cups/cups.h>
#include <optional>

namespace {

constexpr int PrazoRede = 5000;
constexpr int TentativasSufixo = 11;

struct TEnderecoTcp {
    QString host;
    quint16 numero;
};

// "tcp://host:port" or "host:port" with a numeric port; anything else is not a TCP port.
std::optional<TEnderecoTcp> LerEnderecoTcp(const QString& porta)
{
    static const QRegularExpression formato(R"(^(?:tcp://)?([^:/\s]+):(\d{1,5})$)",
                                            QRegularExpression::CaseInsensitiveOption);
    const auto achado = formato.match(porta.trimmed());
    if (!achado.hasMatch())
        return std::nullopt;
    const uint numero = achado.captured(2).toUInt();
    if (numero == 0 || numero > 65535)
        return std::nullopt;
    return TEnderecoTcp{achado.captured(1), static_cast<quint16>(numero)};
}

// A printer port opened for writing: a file (device files included) or a raw TCP printer,
// through blocking calls with time-outs.
class TPortaImpressora {
public:
    explicit TPortaImpressora(const QString& porta) : FArquivo(porta), FEndereco(LerEnderecoTcp(porta)) {}

    bool Abrir()
    {
        if (!FEndereco)
            return FArquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        FSocket.connectToHost(FEndereco->host, FEndereco->numero);
        return FSocket.waitForConnected(PrazoRede);
    }

    bool Escrever(const QByteArray& dados)
    {
        if (!FEndereco)
            return FArquivo.write(dados) == dados.size();
        if (FSocket.write(dados) != dados.size())
            return false;
        while (FSocket.bytesToWrite() > 0)
            if (!FSocket.waitForBytesWritten(PrazoRede))
                return false;
        return true;
    }

    bool Fechar()
    {
        if (!FEndereco) {
            if (!FArquivo.isOpen())
                return true;
            FArquivo.close();
            return FArquivo.error() == QFileDevice::NoError;
        }
        FSocket.disconnectFromHost();
        return FSocket.state() == QAbstractSocket::UnconnectedState
            || FSocket.waitForDisconnected(PrazoRede);
    }

private:
    QFile FArquivo;
    QTcpSocket FSocket;
    std::optional<TEnderecoTcp> FEndereco;
};

QMutex travaImpressoraAtual;
QString impressoraAtual;

bool PortaGenerica(const QString& porta)
{
    return porta.toUpper() == "GENERIC";
}

// The first CUPS destination whose upper-cased name contains the upper-cased fragment.
QString ProcurarImpressora(const QString& fragmento)
{
    cups_dest_t* destinos = nullptr;
    const int quantidade = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinos);
    QString achada;
    for (int i = 0; i < quantidade && achada.isEmpty(); ++i) {
        const QString nome = QString::fromUtf8(destinos[i].name);
        if (nome.toUpper().contains(fragmento.toUpper()))
            achada = nome;
    }
    cupsFreeDests(quantidade, destinos);
    return achada;
}

// The process's current printer after choosing by the fragment; the CUPS default until chosen.
QString EscolherImpressoraAtual(const QString& fragmento)
{
    const QString achada = ProcurarImpressora(fragmento);
    const QMutexLocker trava(&travaImpressoraAtual);
    if (!achada.isEmpty())
        impressoraAtual = achada;
    if (impressoraAtual.isEmpty())
        return QString::fromUtf8(cupsGetDefault2(CUPS_HTTP_DEFAULT));
    return impressoraAtual;
}

// One raw job with the bytes on the printer; a job left unfinished is cancelled.
void EnviarTrabalhoRaw(const QByteArray& impressora, const QByteArray& dados)
{
    const char* documento = "Spooler Document Name";
    const char* nome = impressora.constData();
    const int trabalho = cupsCreateJob(CUPS_HTTP_DEFAULT, nome, documento, 0, nullptr);
    if (trabalho == 0)
        return;
    const bool enviado =
        cupsStartDocument(CUPS_HTTP_DEFAULT, nome, trabalho, documento, CUPS_FORMAT_RAW, 1)
            == HTTP_STATUS_CONTINUE
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), dados.size())
            == HTTP_STATUS_CONTINUE
        && cupsFinishDocument(CUPS_HTTP_DEFAULT, nome) == IPP_STATUS_OK;
    if (!enviado)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome, trabalho, 0);
}

QString MensagemConexao(const QString& porta)
{
    return "Problemas ao abrir conexão com a porta " + porta + " da impressora !";
}

// The file's lines without their line endings, joined; appends the reason when reading fails.
QByteArray LerLinhasJuntas(const QString& arquivo, QStringList& mensagens)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        mensagens.append("Problemas ao acessar o arquivo de impressão \"" + arquivo + "\"!");
        return {};
    }
    QByteArray juntas;
    while (!f.atEnd()) {
        QByteArray linha = f.readLine();
        while (linha.endsWith('\n') || linha.endsWith('\r'))
            linha.chop(1);
        juntas += linha;
    }
    if (f.error() != QFileDevice::NoError)
        mensagens.append("Problemas ao ler o arquivo de impressão \"" + arquivo + "\"!");
    return juntas;
}

// Writes the joined text and CR LF to the port, appending the reason of each failure.
void EscreverNaPorta(const QByteArray& dados, const QString& porta, QStringList& mensagens)
{
    if (PortaGenerica(porta)) {
        ImprimirRawGenerica(porta, QString::fromLocal8Bit(dados));
        return;
    }
    TPortaImpressora saida(porta);
    if (!saida.Abrir()) {
        mensagens.append("Problemas ao abrir a porta " + porta + " da impressora !");
        return;
    }
    if (!saida.Escrever(dados + "\r\n"))
        mensagens.append("Problemas ao enviar dados para a impressora !");
    if (!saida.Fechar())
        mensagens.append("Problemas ao fechar a conexão com a impressora !");
}

} // namespace

void ImprimirRawGenerica(const QString& fragmento, const QString& texto)
{
    const QString impressora = EscolherImpressoraAtual(fragmento);
    if (!impressora.isEmpty())
        EnviarTrabalhoRaw(impressora.toUtf8(), texto.toUtf8());
}

void EnviarTextoImpressora(const QString& texto, const QString& porta)
{
    if (texto.trimmed().isEmpty())
        return;
    if (PortaGenerica(porta)) {
        ImprimirRawGenerica("Generic", texto);
        return;
    }
    TPortaImpressora saida(porta);
    const bool enviado = saida.Abrir() && saida.Escrever(texto.toUtf8() + "\r\n");
    if (!saida.Fechar() || !enviado)
        throw EErro(MensagemConexao(porta));
}

bool ImprimirArquivo(const QString& arquivo, const QString& porta, QStringList& mensagens)
{
    if (!QFileInfo::exists(arquivo))
        return true;
    const qsizetype anteriores = mensagens.size();
    const QByteArray texto = LerLinhasJuntas(arquivo, mensagens);
    if (!texto.isEmpty())
        EscreverNaPorta(texto, porta, mensagens);
    return mensagens.size() > anteriores;
}

QString PastaArquivosTrabalho()
{
    return QDir::tempPath() + "/VERTO/";
}

QString ReservarArquivoTrabalho(const QString& numeroCaixa, const QString& pasta,
                                const std::function<QDateTime()>& agora)
{
    if (!QDir().mkpath(pasta))
        throw EErro("Problemas ao criar a pasta " + pasta + " dos arquivos de etiqueta !");
    const QString base = QDir(pasta).filePath("etiqueta_" + numeroCaixa);
    if (!QFileInfo::exists(base))
        return base;
    for (int tentativa = 0; tentativa < TentativasSufixo; ++tentativa) {
        const QString nome = base + agora().toString("ddMMyy_HH_mm_ss");
        if (!QFileInfo::exists(nome))
            return nome;
    }
    throw EErro("Não há nome livre para o arquivo de etiqueta da caixa " + numeroCaixa + " !");
}
