// simulador_impressora: a raw TCP label printer (port 9100 style) on loopback that keeps every
// label it receives as a file, for commissioning, the demo and the tests.
#include "sinais.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <algorithm>
#include <functional>
#include <optional>

namespace {

constexpr int SaidaArgumentosInvalidos = 2;
// Also returned when the folder can't be created, not only when the port can't be opened.
constexpr int SaidaSemEscuta = 1;

const char* const Ajuda =
    "Uso: simulador_impressora [--porta P] [--pasta DIR]\n"
    "Escuta em 127.0.0.1, na porta P (padrão 9100; 0 escolhe uma porta livre), como uma\n"
    "impressora de etiquetas de impressão direta por TCP. Os bytes de cada conexão, do início\n"
    "ao fechamento (também uma conexão vazia), são gravados sem alteração no arquivo\n"
    "etiqueta_NNNNNN.zpl da pasta DIR (padrão: a pasta atual; criada se faltar), numerado na\n"
    "ordem das conexões a partir do maior número já gravado na pasta (000001 na pasta sem\n"
    "etiquetas): uma nova execução não sobrescreve as etiquetas da anterior.\n"
    "Saída padrão: \"Escutando em 127.0.0.1:P\" ao iniciar e uma linha por etiqueta gravada:\n"
    "\"Etiqueta NNNNNN: B bytes em CAMINHO\".\n"
    "SIGINT ou SIGTERM encerram o simulador com código 0; argumentos inválidos dão código 2,\n"
    "porta ou pasta indisponível dá código 1.\n";

struct TOpcoes {
    quint16 porta = 9100;
    QString pasta = ".";
    bool ajuda = false;
};

void EscreverSaida(const QString& texto)
{
    // Qt::endl flushes, so a program reading this output through a pipe sees each line at once.
    QTextStream(stdout) << texto << Qt::endl;
}

void EscreverAviso(const QString& texto)
{
    // Warnings go to stderr, which leaves stdout with just the lines promised in the help text.
    QTextStream(stderr) << "simulador_impressora: " << texto << Qt::endl;
}

// Reads the options; an empty result with a message means the arguments are invalid.
std::optional<TOpcoes> LerOpcoes(const QStringList& argumentos, QString& erro)
{
    TOpcoes opcoes;
    for (qsizetype i = 0; i < argumentos.size(); ++i) {
        const QString& nome = argumentos[i];
        if (nome == "--help" || nome == "-h") {
            // Parsing goes on after the help option, so an invalid argument later in the line
            // still gives an error instead of the help.
            opcoes.ajuda = true;
            continue;
        }
        // Rejects both an unknown name and a known option that comes last with no value; this
        // check is what keeps the ++i below inside the list.
        if ((nome != "--porta" && nome != "--pasta") || i + 1 >= argumentos.size()) {
            erro = "argumento inválido: " + nome;
            return std::nullopt;
        }
        const QString valor = argumentos[++i];
        if (nome == "--pasta") {
            opcoes.pasta = valor;
            continue;
        }
        bool ok = false;
        const uint porta = valor.toUInt(&ok);
        // The range is checked before the narrowing cast: 65536 would otherwise become 0, which
        // asks for a free port instead of failing.
        if (!ok || porta > 65535) {
            erro = "porta inválida: " + valor;
            return std::nullopt;
        }
        opcoes.porta = static_cast<quint16>(porta);
    }
    return opcoes;
}

// The highest number of the label files already in PASTA (etiqueta_N.zpl); 0 when there is none.
int UltimoNumeroGravado(const QString& pasta)
{
    // The glob below also lets through names such as etiqueta_abc.zpl; this pattern keeps just
    // those with digits and captures them. With etiqueta_000007.zpl and etiqueta_12.zpl the result
    // is 12, so the next label is 000013.
    static const QRegularExpression nomeEtiqueta(R"(^etiqueta_(\d+)\.zpl$)");
    int ultimo = 0;
    for (const QString& nome : QDir(pasta).entryList({"etiqueta_*.zpl"}, QDir::Files)) {
        const QRegularExpressionMatch m = nomeEtiqueta.match(nome);
        if (m.hasMatch())
            ultimo = std::max(ultimo, m.captured(1).toInt());
    }
    return ultimo;
}

// The printer: numbers each connection as it is accepted, after the labels already in its folder,
// and saves its bytes when it closes.
class TImpressoraSimulada : public QObject {
public:
    // Scans the folder once, here; later numbers come from the counter alone, so the folder should
    // exist with its earlier labels before construction.
    explicit TImpressoraSimulada(const QString& pasta)
        : FPasta(pasta), FUltimoNumero(UltimoNumeroGravado(pasta))
    {
        connect(&FServidor, &QTcpServer::newConnection, this, &TImpressoraSimulada::AceitarConexoes);
    }

    bool Escutar(quint16 porta) { return FServidor.listen(QHostAddress::LocalHost, porta); }
    // The port really in use, which differs from the requested one when that was 0.
    quint16 Porta() const { return FServidor.serverPort(); }

private:
    void AceitarConexoes()
    {
        // One newConnection signal may stand for several waiting connections, so the queue is
        // drained until it returns null.
        while (QTcpSocket* s = FServidor.nextPendingConnection()) {
            // Taken on acceptance, so of two overlapping connections the first accepted has the
            // lower number even if it closes last.
            const int numero = ++FUltimoNumero;
            // Shared by the two lambdas below and owned by the connection: it gathers bytes across
            // reads and is freed once the label has been handled.
            auto* dados = new QByteArray;
            connect(s, &QTcpSocket::readyRead, s, [s, dados] { *dados += s->readAll(); });
            // Collects what is still unread before saving. A connection that sent nothing still
            // reaches this point and produces an empty file.
            connect(s, &QTcpSocket::disconnected, this, [this, s, dados, numero] {
                *dados += s->readAll();
                GravarEtiqueta(numero, *dados);
                delete dados;
                // The socket is the sender of the signal being handled, so its deletion has to
                // wait for the event loop.
                s->deleteLater();
            });
        }
    }

    void GravarEtiqueta(int numero, const QByteArray& dados)
    {
        // Pads to at least six digits: 42 gives 000042, while 1234567 keeps its seven digits and
        // is still recognised by UltimoNumeroGravado.
        const QString nome = QString("%1").arg(numero, 6, 10, QChar('0'));
        const QString caminho = QDir(FPasta).absoluteFilePath("etiqueta_" + nome + ".zpl");
        QFile f(caminho);
        // A short write counts as a failure too. The number stays used, so the next connection
        // gets the following one.
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size()) {
            EscreverAviso("não foi possível gravar " + caminho);
            return;
        }
        // Closing flushes the file before its line is printed, so whoever reacts to that line
        // doesn't find the bytes still buffered.
        f.close();
        EscreverSaida(QString("Etiqueta %1: %2 bytes em %3").arg(nome).arg(dados.size()).arg(caminho));
    }

    QString FPasta;
    QTcpServer FServidor;
    int FUltimoNumero;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    QString erro;
    const auto opcoes = LerOpcoes(QCoreApplication::arguments().mid(1), erro);
    if (!opcoes) {
        EscreverAviso(erro);
        return SaidaArgumentosInvalidos;
    }
    if (opcoes->ajuda) {
        QTextStream(stdout) << Ajuda;
        return 0;
    }
    // Must come before the printer is built, since its constructor reads this folder; mkpath also
    // succeeds when the folder already exists.
    if (!QDir().mkpath(opcoes->pasta)) {
        EscreverAviso("não foi possível criar a pasta " + opcoes->pasta);
        return SaidaSemEscuta;
    }
    TImpressoraSimulada impressora(opcoes->pasta);
    if (!impressora.Escutar(opcoes->porta)) {
        EscreverAviso(QString("não foi possível escutar na porta %1").arg(opcoes->porta));
        return SaidaSemEscuta;
    }
    InstalarParadaPorSinal([] { QCoreApplication::exit(0); });
    // Printed after listening has begun, so a launcher can wait for this line, read the port from
    // it and connect.
    EscreverSaida(QString("Escutando em 127.0.0.1:%1").arg(impressora.Porta()));
    return QCoreApplication::exec();
}
