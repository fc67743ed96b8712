// Label printer output: direct send, port print and spool print of a work file and work-file
// naming, over files (device files included), raw TCP printers, the printer device and raw CUPS
// jobs.
#include "saida_impressora.h"

#include "dispositivo_impressora.h"
#include "erro.h"
#include "consultas_servidor.h"
#include "pasta_trabalho.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMutex>
#include <QTcpSocket>
#include <QThread>
#include <cups/cups.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int PrazoRede = 5000;
constexpr int PrazoTrabalhoRaw = 3000;
constexpr int IntervaloConsultaTrabalho = 50;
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

// Why a port written as a TCP address ("host:port", "tcp://...") cannot be used: a port that is
// not 1 to 65535 is refused, never taken for the name of a file. Empty for any other port.
QString ErroEnderecoTcp(const QString& porta)
{
    static const QRegularExpression formato(R"(^(?:tcp://.*|[^:/\\\s]+:.+)$)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (!formato.match(porta.trimmed()).hasMatch() || LerEnderecoTcp(porta))
        return {};
    return "Porta da impressora inválida: \"" + porta.trimmed()
           + "\" (use host:porta, com a porta de 1 a 65535).";
}

QMutex travaImpressoraAtual;
QString impressoraAtual;

// The process's current printer: the last one chosen by a fragment, the CUPS default until then.
QString ImpressoraAtual()
{
    const QMutexLocker trava(&travaImpressoraAtual);
    if (impressoraAtual.isEmpty())
        return QString::fromUtf8(cupsGetDefault2(CUPS_HTTP_DEFAULT));
    return impressoraAtual;
}

// A printer port opened for writing: the printer device of the current printer, a raw TCP
// printer or a file (device files included), through blocking calls with time-outs.
class TPortaImpressora {
public:
    TPortaImpressora(const QString& porta, bool dispositivo)
        : FArquivo(porta), FEndereco(LerEnderecoTcp(porta))
    {
        if (dispositivo)
            FDispositivo = std::make_unique<TDispositivoImpressora>(ImpressoraAtual());
    }

    bool Abrir()
    {
        if (FDispositivo)
            return FDispositivo->Abrir();
        if (!FEndereco)
            return FArquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        FSocket.connectToHost(FEndereco->host, FEndereco->numero);
        return FSocket.waitForConnected(PrazoRede);
    }

    bool Escrever(const QByteArray& dados)
    {
        if (FDispositivo)
            return FDispositivo->Escrever(dados);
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
        if (FDispositivo)
            return FDispositivo->Fechar();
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
    std::unique_ptr<TDispositivoImpressora> FDispositivo;
};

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

// The process's current printer after choosing by the fragment.
QString EscolherImpressoraAtual(const QString& fragmento)
{
    const QString achada = ProcurarImpressora(fragmento);
    if (!achada.isEmpty()) {
        const QMutexLocker trava(&travaImpressoraAtual);
        impressoraAtual = achada;
    }
    return ImpressoraAtual();
}

struct TLiberarDestino {
    void operator()(cups_dest_t* destino) const { cupsFreeDests(1, destino); }
};
using TDestino = std::unique_ptr<cups_dest_t, TLiberarDestino>;

// The spooler's printer of that name; none when there is no such printer.
TDestino LerDestino(const QByteArray& impressora)
{
    return TDestino(cupsGetNamedDest(CUPS_HTTP_DEFAULT, impressora.constData(), nullptr));
}

bool ImpressoraExiste(const QByteArray& impressora)
{
    return LerDestino(impressora) != nullptr;
}

// Whether the printer is stopped (disabled), so that its queued jobs wait.
bool ImpressoraParada(const QByteArray& impressora)
{
    const TDestino destino = LerDestino(impressora);
    const char* estado = destino ? cupsGetOption("printer-state", destino->num_options, destino->options)
                                 : nullptr;
    return estado && QByteArray(estado).toInt() == IPP_PSTATE_STOPPED;
}

// The job's state as the spooler tells it; none when it cannot tell (a job it no longer keeps).
std::optional<ipp_jstate_t> LerEstadoTrabalho(int id)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/jobs/%d", id);
    ipp_t* pedido = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* resposta = cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/");
    ipp_attribute_t* estado = ippFindAttribute(resposta, "job-state", IPP_TAG_ENUM);
    std::optional<ipp_jstate_t> lido;
    if (estado)
        lido = static_cast<ipp_jstate_t>(ippGetInteger(estado, 0));
    ippDelete(resposta);
    return lido;
}

// A raw job on a CUPS printer in the spooler's steps: create it, transfer its one document,
// schedule it, and wait for it to print. A job left unscheduled is cancelled.
class TTrabalhoRaw {
public:
    explicit TTrabalhoRaw(const QByteArray& impressora) : FImpressora(impressora) {}
    ~TTrabalhoRaw()
    {
        if (FId != 0 && !FEscalonado)
            Cancelar();
    }
    TTrabalhoRaw(const TTrabalhoRaw&) = delete;
    TTrabalhoRaw& operator=(const TTrabalhoRaw&) = delete;

    bool Criar()
    {
        FId = cupsCreateJob(CUPS_HTTP_DEFAULT, FImpressora.constData(), Documento, 0, nullptr);
        return FId != 0;
    }

    bool Transferir(const QByteArray& dados)
    {
        return cupsStartDocument(CUPS_HTTP_DEFAULT, FImpressora.constData(), FId, Documento,
                                 CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE
            && cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), dados.size())
                   == HTTP_STATUS_CONTINUE;
    }

    bool Escalonar()
    {
        FEscalonado = cupsFinishDocument(CUPS_HTTP_DEFAULT, FImpressora.constData()) == IPP_STATUS_OK;
        return FEscalonado;
    }

    // Waits, PrazoTrabalhoRaw at most, for the scheduled job to leave the queue. False when it
    // ended aborted, cancelled or stopped, or when the wait ends with it held or pending on a
    // stopped printer; a failed job still in the queue is cancelled, so that it never prints after
    // the operator has been told it failed. A job still printing, or pending behind others on a
    // running printer, counts as printed, as does one the spooler no longer keeps.
    bool AguardarImpressao()
    {
        const QDeadlineTimer prazo(PrazoTrabalhoRaw);
        std::optional<ipp_jstate_t> estado = LerEstadoTrabalho(FId);
        while (estado && *estado < IPP_JSTATE_STOPPED && !prazo.hasExpired()) {
            QThread::msleep(IntervaloConsultaTrabalho);
            estado = LerEstadoTrabalho(FId);
        }
        const bool impresso = !estado || *estado == IPP_JSTATE_COMPLETED || *estado == IPP_JSTATE_PROCESSING
                              || (*estado == IPP_JSTATE_PENDING && !ImpressoraParada(FImpressora));
        if (!impresso && *estado < IPP_JSTATE_CANCELED)
            Cancelar();
        return impresso;
    }

private:
    void Cancelar() { cupsCancelJob2(CUPS_HTTP_DEFAULT, FImpressora.constData(), FId, 0); }

    static constexpr const char* Documento = "Spooler Document Name";
    QByteArray FImpressora;
    int FId = 0;
    bool FEscalonado = false;
};

} // namespace

struct TTrabalhosGenericos {
    struct TPendente {
        std::unique_ptr<TTrabalhoRaw> trabalho;
        int marca;
    };
    std::vector<TPendente> pendentes;
    int marca = 0;
};

namespace {

thread_local TTrabalhosGenericos* trabalhosAtuais = nullptr;

// One raw job with the bytes on the printer; false when the spooler refused it or it failed.
// While a TEsperaGenerica lives on the thread, a scheduled job is left to its wait.
bool EnviarTrabalhoRaw(const QByteArray& impressora, const QByteArray& dados)
{
    auto trabalho = std::make_unique<TTrabalhoRaw>(impressora);
    if (!trabalho->Criar() || !trabalho->Transferir(dados) || !trabalho->Escalonar())
        return false;
    if (!trabalhosAtuais)
        return trabalho->AguardarImpressao();
    trabalhosAtuais->pendentes.push_back({std::move(trabalho), trabalhosAtuais->marca});
    return true;
}

// The spooler's reason for the last failed step; never 0, which means queued.
int CodigoErroFila()
{
    const int codigo = cupsLastError();
    return codigo == IPP_STATUS_OK ? IPP_STATUS_ERROR_INTERNAL : codigo;
}

// A failed step of the spool print: its reason and the spooler's code go to mensagens.
int FalhaFila(const QString& problema, QStringList& mensagens)
{
    const int codigo = CodigoErroFila();
    mensagens.append(problema + "\r\r" + "Código Técnico do Erro => " + QString::number(codigo));
    return codigo;
}

// The file's bytes unchanged; none when it cannot be read.
std::optional<QByteArray> LerArquivoInteiro(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray dados = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return dados;
}

// Creates, fills and schedules the job; the reason of a failed step goes to mensagens.
int EnfileirarArquivo(const QByteArray& impressora, const QString& arquivo, QStringList& mensagens)
{
    TTrabalhoRaw trabalho(impressora);
    if (!trabalho.Criar())
        return FalhaFila("Problemas ao adicionar a impressão na fila de Impressão!", mensagens);
    const std::optional<QByteArray> dados = LerArquivoInteiro(arquivo);
    if (!dados || !trabalho.Transferir(*dados))
        return FalhaFila("Problemas ao transferir dados da impressão para fila de Impressão!", mensagens);
    if (!trabalho.Escalonar())
        return FalhaFila("Problemas ao escalonar impressão na fila de Impressão!", mensagens);
    return 0;
}

constexpr const char* FalhaEnvio = "Problemas ao enviar dados para a impressora !";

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
        if (!ImprimirRawGenerica(porta, QString::fromLatin1(dados)))
            mensagens.append(FalhaEnvio);
        return;
    }
    const QString invalida = ErroEnderecoTcp(porta);
    if (!invalida.isEmpty()) {
        mensagens.append(invalida);
        return;
    }
    TPortaImpressora saida(porta, porta == "TSPRN" || porta == "PRN");
    if (!saida.Abrir()) {
        mensagens.append("Problemas ao abrir a porta " + porta + " da impressora !");
        return;
    }
    if (!saida.Escrever(dados + "\r\n"))
        mensagens.append(FalhaEnvio);
    if (!saida.Fechar())
        mensagens.append("Problemas ao fechar a conexão com a impressora !");
}

EErro CriarErroPastaEtiquetas(const QString& pasta)
{
    return EErro("Problemas ao criar a pasta " + pasta + " dos arquivos de etiqueta !");
}

} // namespace

TEsperaGenerica::TEsperaGenerica()
    : FTrabalhos(std::make_unique<TTrabalhosGenericos>()), FAnterior(trabalhosAtuais)
{
    trabalhosAtuais = FTrabalhos.get();
}

TEsperaGenerica::~TEsperaGenerica()
{
    Aguardar();
    trabalhosAtuais = FAnterior;
}

void TEsperaGenerica::Marcar(int marca)
{
    FTrabalhos->marca = marca;
}

QList<int> TEsperaGenerica::Aguardar()
{
    QList<int> falhas;
    for (TTrabalhosGenericos::TPendente& pendente : FTrabalhos->pendentes)
        if (!pendente.trabalho->AguardarImpressao() && !falhas.contains(pendente.marca))
            falhas.append(pendente.marca);
    FTrabalhos->pendentes.clear();
    return falhas;
}

bool ImprimirRawGenerica(const QString& fragmento, const QString& texto)
{
    const QString impressora = EscolherImpressoraAtual(fragmento);
    return !impressora.isEmpty() && EnviarTrabalhoRaw(impressora.toUtf8(), texto.toUtf8());
}

void EnviarTextoImpressora(const QString& texto, const QString& porta)
{
    if (texto.trimmed().isEmpty())
        return;
    if (PortaGenerica(porta)) {
        if (!ImprimirRawGenerica("Generic", texto))
            throw EErro(MensagemConexao(porta));
        return;
    }
    const QString invalida = ErroEnderecoTcp(porta);
    if (!invalida.isEmpty())
        throw EErro(invalida);
    TPortaImpressora saida(porta, porta == "TSPRN");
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

int EnviarParaFilaImpressao(const QString& arquivo, const QString& impressora, QStringList& mensagens)
{
    const QByteArray nome = (impressora.isEmpty() ? ImpressoraAtual() : impressora).toUtf8();
    if (nome.isEmpty() || !ImpressoraExiste(nome)) {
        mensagens.append("Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou "
                         "use impressão diretamente para porta da Impressora selecionando por exemplo a "
                         "porta \"LPT1\"!");
        return CodigoErroFila();
    }
    return EnfileirarArquivo(nome, arquivo, mensagens);
}

QString PastaArquivosTrabalho()
{
    const QString pasta = CriarPastaTrabalho("VERTO");
    if (pasta.isEmpty())
        throw CriarErroPastaEtiquetas(PastaTemporaria() + "VERTO/");
    return pasta;
}

QString ReservarArquivoTrabalho(const QString& numeroCaixa, const QString& pasta,
                                const std::function<QDateTime()>& agora)
{
    if (!QDir().mkpath(pasta))
        throw CriarErroPastaEtiquetas(pasta);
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
