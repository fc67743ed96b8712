// The station end to end, run as a plant runs it: the headless station on line 1 of the demo
// plant, its labels going to the TCP printer simulator and the Torfresma simulator timing every
// box until its answer. On the backend of ESTACAO_TESTE_BANCO it measures:
// - the processor time of the idle station over a minute;
// - 2,000 good boxes, then 500 refused ones: median, 99th percentile and maximum latency, boxes
//   per second;
// - the floor: the statements of one good box, captured from a station run with
//   --registrar-comandos, replayed back to back on one prepared connection of a fresh copy of
//   the plant, plus one loopback TCP round trip;
// - the plain reader line (line 2): from each barcode written on the reader's pseudo-terminal to
//   its stored box, with the network scale simulator sending 10 frames a second and the line
//   weighing each box for one second;
// (--leitor: this line alone);
// - the Asuan PLC line (line 3) with the PLC simulator over loopback Modbus TCP: the processor
//   time of the started line over 10 s without a box, and from DTR raised to DSR back at 1 for
//   each box (--clp: this line alone);
// and with --longo (SQLite), 50,000 boxes: resident memory, descriptors and threads of the
// station at the start and at the end.
#include "comandos_estacao.h"
#include "conexao.h"
#include "estacao_falhas.h"
#include "query.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <map>
#include <unistd.h>

namespace {

// Pre-labels 3001 on belong to line 1 of the demo plant without a gap.
constexpr int PrimeiraPreEtiqueta = 3001;
constexpr int CaixasBoas = 2000;
constexpr int CaixasRecusadas = 500;
constexpr int CaixasCaptura = 200;
constexpr int CaixasAquecimento = 20;
constexpr int CaixasLongas = 50000;
constexpr int AquecimentoLongo = 1000;
constexpr int PrimeiraLonga = 100001;
constexpr int SegundosOcioso = 60;
constexpr int PrimeiraLeitor = 200001;
constexpr int CaixasLeitor = 50;
constexpr int PesagemLeitor = 1000;
constexpr int PrimeiraClp = 30001;
constexpr int CaixasClp = 100;
constexpr int SegundosOciosoClp = 10;
const QString ConexaoReprise = "reprise";
const QString ConexaoJanela = "Data_Base";

QTextStream& Saida()
{
    static QTextStream saida(stdout);
    return saida;
}

// Processor seconds, resident memory, descriptors and threads of a process.
struct TRecursos {
    double processador = 0;
    double memoriaMb = 0;
    int descritores = 0;
    int threads = 0;
};

TRecursos LerRecursos(qint64 pid)
{
    TRecursos r;
    const QString pasta = QString("/proc/%1/").arg(pid);
    QFile stat(pasta + "stat");
    if (stat.open(QIODevice::ReadOnly)) {
        const QString texto = QString::fromLatin1(stat.readAll());
        const QStringList campos = texto.mid(texto.lastIndexOf(')') + 2).split(' ');
        r.processador = (campos.value(11).toDouble() + campos.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
    }
    QFile status(pasta + "status");
    if (status.open(QIODevice::ReadOnly))
        for (const QString& linha : QString::fromLatin1(status.readAll()).split('\n')) {
            if (linha.startsWith("VmRSS:"))
                r.memoriaMb = linha.section(QRegularExpression("\\s+"), 1, 1).toDouble() / 1024;
            if (linha.startsWith("Threads:"))
                r.threads = linha.section(QRegularExpression("\\s+"), 1, 1).toInt();
        }
    r.descritores = static_cast<int>(QDir(pasta + "fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    return r;
}

QString Ms(double microssegundos)
{
    return QString::number(microssegundos / 1000, 'f', 2) + " ms";
}

double Percentil(QList<double> valores, double p)
{
    std::sort(valores.begin(), valores.end());
    return valores[std::min<qsizetype>(valores.size() - 1, static_cast<qsizetype>(p * valores.size()))];
}

// The demo plant with orders large enough for every box of the run.
struct TPlantaBancada : TPlantaDemo {
    TPlantaBancada()
    {
        TQuery(conexao, "UPDATE verto_pcp.item_tabela_pcp SET quantidade_produzir = 10000000").ExecSQL();
    }
};

// The station and the printer on a fresh demo plant.
struct TBancada : TPlantaBancada {
    std::unique_ptr<TProcessoTeste> impressora;
    std::unique_ptr<TEstacaoTeste> estacao;

    explicit TBancada(const QStringList& opcoes = {})
        : impressora(IniciarImpressora(portaImpressora, pasta.filePath("etiquetas"))),
          estacao(std::make_unique<TEstacaoTeste>(ini, opcoes))
    {
        if (!estacao->AguardarPronta())
            qFatal("a estação não ficou pronta: %s", qPrintable(estacao->Saida()));
    }
};

struct TLote {
    QList<double> latencias;   // us
    double segundos = 0;
    int respostasOk = 0;
    QMap<QString, int> outrasRespostas;
};

// Sends QUANTIDADE boxes from PRIMEIRA one at a time and times each answer.
TLote Enviar(TBancada& b, int primeira, int quantidade)
{
    QElapsedTimer relogio;
    relogio.start();
    std::unique_ptr<TProcessoTeste> simulador(
        IniciarSimulador(b.portaEsteira, primeira, quantidade, 0, 30000, {"--tempos"}));
    if (!simulador->AguardarFim(3600000))
        qFatal("o simulador não terminou");
    TLote lote;
    lote.segundos = relogio.nsecsElapsed() / 1e9;
    static const QRegularExpression tempo(" -> (.*) \\[(\\d+) us\\]$", QRegularExpression::MultilineOption);
    for (auto it = tempo.globalMatch(simulador->Saida()); it.hasNext();) {
        const auto m = it.next();
        lote.latencias.append(m.captured(2).toDouble());
        if (m.captured(1).startsWith("200"))
            ++lote.respostasOk;
        else
            ++lote.outrasRespostas[m.captured(1)];
    }
    if (lote.latencias.size() != quantidade)
        qFatal("%d de %d caixas com resposta", int(lote.latencias.size()), quantidade);
    return lote;
}

void Relatar(const QString& nome, const TLote& lote)
{
    Saida() << nome << ": " << lote.latencias.size() << " caixas (" << lote.respostasOk << " com 200), mediana "
            << Ms(Percentil(lote.latencias, 0.5)) << ", p99 " << Ms(Percentil(lote.latencias, 0.99))
            << ", máximo " << Ms(Percentil(lote.latencias, 1.0)) << ", "
            << QString::number(lote.latencias.size() / lote.segundos, 'f', 1) << " caixas/s\n";
    for (auto it = lote.outrasRespostas.begin(); it != lote.outrasRespostas.end(); ++it)
        Saida() << "  " << it.value() << " x " << it.key() << "\n";
    Saida().flush();
}

// --- the floor ------------------------------------------------------------------------------------

struct TComando {
    QString conexao;
    QString sql;          // empty for a transaction step
    QString transacao;
    QJsonArray parametros;
};

QList<TComando> LerRegistro(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("registro de comandos ausente");
    QList<TComando> comandos;
    while (!f.atEnd()) {
        const QJsonObject o = QJsonDocument::fromJson(f.readLine()).object();
        if (o.value("conexao").toString() != ConexaoJanela)
            comandos.append({o.value("conexao").toString(), o.value("sql").toString(),
                             o.value("transacao").toString(), o.value("parametros").toArray()});
    }
    return comandos;
}

void Vincular(TQuery& q, const QJsonArray& parametros)
{
    for (const QJsonValue& v : parametros) {
        const QJsonObject p = v.toObject();
        TParametro& destino = q.ParamByName(p.value("nome").toString());
        const QString tipo = p.value("tipo").toString();
        const QJsonValue valor = p.value("valor");
        if (tipo == "texto")
            destino.AsString(valor.toString());
        else if (tipo == "inteiro")
            destino.AsInteger(static_cast<qint64>(valor.toDouble()));
        else if (tipo == "real")
            destino.AsFloat(valor.toDouble());
        else if (tipo == "datahora")
            destino.AsDateTime(QDateTime::fromString(valor.toString(), Qt::ISODateWithMs));
        if (valor.isNull())
            destino.Clear();
    }
}

bool DevolveLinhas(const QString& sql)
{
    const QString t = sql.trimmed().toUpper();
    return t.startsWith("SELECT") || t.startsWith("WITH") || t.contains("RETURNING");
}

// Runs one logged step on the replay connection; its time in us.
double Repetir(const TComando& c, std::map<QString, std::unique_ptr<TQuery>>& consultas)
{
    QElapsedTimer relogio;
    relogio.start();
    if (c.transacao == "iniciar")
        TConexao::IniciarTransacao(ConexaoReprise);
    else if (c.transacao == "confirmar")
        TConexao::Confirmar(ConexaoReprise);
    else if (c.transacao == "desfazer")
        TConexao::Desfazer(ConexaoReprise);
    else {
        auto& q = consultas[c.sql];
        if (!q)
            q = std::make_unique<TQuery>(ConexaoReprise, c.sql);
        Vincular(*q, c.parametros);
        if (DevolveLinhas(c.sql))
            q->Open();
        else
            q->ExecSQL();
    }
    return relogio.nsecsElapsed() / 1000.0;
}

// Median of one loopback TCP round trip (a short text out and its answer back), in us.
double IdaEVoltaTcp()
{
    QTcpServer servidor;
    servidor.listen(QHostAddress::LocalHost, 0);
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
    cliente.waitForConnected(5000);
    servidor.waitForNewConnection(5000);
    QTcpSocket* outro = servidor.nextPendingConnection();
    QList<double> tempos;
    for (int i = 0; i < 2000; ++i) {
        QElapsedTimer relogio;
        relogio.start();
        cliente.write("0000123450000001001R1002%20500g");
        cliente.flush();
        outro->waitForReadyRead(5000);
        outro->readAll();
        outro->write("200: Transação OK");
        outro->flush();
        cliente.waitForReadyRead(5000);
        cliente.readAll();
        tempos.append(relogio.nsecsElapsed() / 1000.0);
    }
    return Percentil(tempos, 0.5);
}

struct TPiso {
    double porCaixa = 0;     // us, statements only
    double tcp = 0;          // us
    int comandos = 0;
    int passosTransacao = 0;
    double Total() const { return porCaixa + tcp; }
};

// The statements of CAPTURA boxes captured from a station, replayed on a fresh plant.
TPiso MedirPiso()
{
    QTemporaryDir pasta;
    const QString registro = pasta.path() + "/comandos.jsonl";
    {
        TBancada captura({"--registrar-comandos", registro});
        Enviar(captura, PrimeiraPreEtiqueta, CaixasCaptura);
        captura.estacao->Encerrar();
    }
    const QList<TComando> comandos = LerRegistro(registro);
    TPlantaBancada reprise;
    reprise.banco.Abrir(ConexaoReprise);
    std::map<QString, std::unique_ptr<TQuery>> consultas;
    const QString inicioCaixa = Comandos::CaixaUtilizada();
    QList<double> caixas;
    QList<int> contagens;
    TPiso piso;
    int transacoes = 0;
    for (const TComando& c : comandos) {
        if (c.sql == inicioCaixa) {
            caixas.append(0);
            contagens.append(0);
            transacoes = 0;
        }
        const double tempo = Repetir(c, consultas);
        if (caixas.isEmpty())
            continue;
        caixas.last() += tempo;
        if (c.transacao.isEmpty())
            ++contagens.last();
        else
            piso.passosTransacao = ++transacoes;
    }
    if (caixas.size() != CaixasCaptura)
        qFatal("%d caixas no registro de comandos", int(caixas.size()));
    caixas = caixas.mid(CaixasAquecimento);
    piso.porCaixa = Percentil(caixas, 0.5);
    piso.comandos = static_cast<int>(Percentil(QList<double>(contagens.begin(), contagens.end()), 0.5));
    piso.tcp = IdaEVoltaTcp();
    return piso;
}

// --- the runs -------------------------------------------------------------------------------------

void Ocioso(TBancada& b, int segundos)
{
    const TRecursos antes = LerRecursos(b.estacao->Pid());
    QThread::sleep(segundos);
    const TRecursos depois = LerRecursos(b.estacao->Pid());
    Saida() << "ocioso: " << QString::number(depois.processador - antes.processador, 'f', 3)
            << " s de processador em " << segundos << " s\n";
    Saida().flush();
}

// Microseconds from writing the barcode of PRE until its box is stored (30 s at most); GRAVADA
// counts the stored boxes of :pre.
double TempoAteGravar(const TPonteSerial& leitor, TQuery& gravada, int pre)
{
    gravada.ParamByName("pre").AsInteger(pre);
    QElapsedTimer relogio;
    relogio.start();
    leitor.Ler(StringCaixa("12345", pre, 2, "").chopped(1).toLatin1());
    while (relogio.elapsed() < 30000) {
        gravada.Close();
        gravada.Open();
        if (gravada.FieldByName("n").AsInteger() > 0)
            return relogio.nsecsElapsed() / 1000.0;
        QThread::msleep(2);
    }
    qFatal("a caixa da pré-etiqueta %d não foi gravada", pre);
}

void ExecutarLeitor()
{
    QTemporaryDir dispositivos;
    TPonteSerial leitor(dispositivos.path(), "leitor");
    const quint16 portaBalanca = PortaLivre();
    TProcessoTeste balanca(ProgramaVizinho("simulador_periferico"),
                           {"balanca", "--porta", QString::number(portaBalanca), "--intervalo", "100",
                            "--pesagem", "3600000"});
    TPlantaBancada planta;
    TQuery(planta.conexao,
           QString("WITH RECURSIVE numero (id) AS (SELECT %1 UNION ALL SELECT id + 1 FROM numero WHERE id < %2)"
                   " INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)"
                   " SELECT id, 'R' || CAST(id AS varchar(10)), 2, 'N' FROM numero")
               .arg(PrimeiraLeitor).arg(PrimeiraLeitor + CaixasLeitor - 1)).ExecSQL();
    TQuery(planta.conexao, QString("UPDATE verto_pcp.linha_producao SET timeout_pesagem = %1"
                                  " WHERE id_linha_producao = 2").arg(PesagemLeitor)).ExecSQL();
    TQuery(planta.conexao, QString("UPDATE verto_pcp.parametro_balanca_item SET ip_porta = %1").arg(portaBalanca))
        .ExecSQL();
    QSettings(planta.ini, QSettings::IniFormat).setValue("portas/COM1", leitor.Estacao());
    const auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
    TEstacaoTeste estacao(planta.ini, {"--line", "2"});
    if (!estacao.AguardarPronta())
        qFatal("a estação da linha 2 não ficou pronta: %s", qPrintable(estacao.Saida()));
    TQuery gravada(planta.conexao, "SELECT COUNT(*) AS n FROM verto_pcp.producao_automatica"
                                  " WHERE id_pre_etiqueta = :pre AND id_lote_entrada IS NOT NULL");
    QList<double> tempos;
    for (int pre = PrimeiraLeitor; pre < PrimeiraLeitor + CaixasLeitor; ++pre)
        tempos.append(TempoAteGravar(leitor, gravada, pre));
    const double pesagem = PesagemLeitor * 1000.0;
    Saida() << "leitor serial (balança de rede a 10 quadros/s, pesagem de " << PesagemLeitor << " ms): "
            << tempos.size() << " caixas, do código de barras à caixa gravada: mediana "
            << Ms(Percentil(tempos, 0.5)) << ", p99 " << Ms(Percentil(tempos, 0.99)) << ", máximo "
            << Ms(Percentil(tempos, 1.0)) << "; além da pesagem: mediana " << Ms(Percentil(tempos, 0.5) - pesagem)
            << ", p99 " << Ms(Percentil(tempos, 0.99) - pesagem) << "\n";
    Saida().flush();
    estacao.Encerrar();
}

void ExecutarClp()
{
    const quint16 porta = PortaLivre();
    TPlantaBancada planta;
    TQuery(planta.conexao, QString("UPDATE verto_pcp.parametro_balanca SET plc_tag_server = '127.0.0.1:%1'").arg(porta))
        .ExecSQL();
    TProcessoTeste clp(ProgramaVizinho("simulador_clp"),
                       {"--porta", QString::number(porta), "--gerar", "--pre-etiqueta-inicial",
                        QString::number(PrimeiraClp), "--quantidade", QString::number(CaixasClp), "--intervalo",
                        QString::number(SegundosOciosoClp * 1000)});
    const auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
    TEstacaoTeste estacao(planta.ini, {"--line", "3"});
    if (!estacao.AguardarPronta())
        qFatal("a estação da linha 3 não ficou pronta: %s", qPrintable(estacao.Saida()));
    if (!clp.Aguardar("-> DSR 1", 60000))
        qFatal("o CLP simulado não recebeu DSR: %s", qPrintable(clp.Saida()));
    const TRecursos antes = LerRecursos(estacao.Pid());
    QThread::sleep(SegundosOciosoClp - 2);
    const TRecursos depois = LerRecursos(estacao.Pid());
    Saida() << "CLP (linha 3): ocioso " << QString::number(depois.processador - antes.processador, 'f', 3)
            << " s de processador em " << SegundosOciosoClp - 2 << " s com o CLP consultado a cada 20 ms\n";
    clp.Matar();
    TProcessoTeste seguidas(ProgramaVizinho("simulador_clp"),
                            {"--porta", QString::number(porta), "--gerar", "--pre-etiqueta-inicial",
                             QString::number(PrimeiraClp + 1), "--quantidade", QString::number(CaixasClp - 1),
                             "--intervalo", "0"});
    if (!seguidas.AguardarFim(600000))
        qFatal("o CLP simulado não terminou");
    QList<double> tempos;
    static const QRegularExpression tempo("-> DSR 1 \\[(\\d+) us\\]$", QRegularExpression::MultilineOption);
    for (auto it = tempo.globalMatch(seguidas.Saida()); it.hasNext();)
        tempos.append(it.next().captured(1).toDouble());
    if (tempos.isEmpty())
        qFatal("nenhum tempo do CLP simulado: %s", qPrintable(seguidas.Saida()));
    Saida() << "CLP (linha 3): " << tempos.size() << " caixas, de DTR 1 a DSR 1: mediana " << Ms(Percentil(tempos, 0.5))
            << ", p99 " << Ms(Percentil(tempos, 0.99)) << ", máximo " << Ms(Percentil(tempos, 1.0)) << "\n";
    Saida().flush();
    estacao.Encerrar();
}

void ExecutarPadrao(int segundosOcioso)
{
    const QString banco = qEnvironmentVariable("ESTACAO_TESTE_BANCO", "sqlite");
    Saida() << "== " << banco << "\n";
    const TPiso piso = MedirPiso();
    TBancada b;
    Ocioso(b, segundosOcioso);
    const TLote boas = Enviar(b, PrimeiraPreEtiqueta, CaixasBoas);
    Relatar("boas", boas);
    Relatar("recusadas (pré-etiquetas já usadas)", Enviar(b, PrimeiraPreEtiqueta, CaixasRecusadas));
    Saida() << "piso: " << Ms(piso.Total()) << " (" << piso.comandos << " comandos e " << piso.passosTransacao
            << " passos de transação em " << Ms(piso.porCaixa) << ", ida e volta TCP " << Ms(piso.tcp) << ")\n"
            << "razão: mediana " << QString::number(Percentil(boas.latencias, 0.5) / piso.Total(), 'f', 2)
            << " x piso, p99 " << QString::number(Percentil(boas.latencias, 0.99) / piso.Total(), 'f', 2)
            << " x piso\n";
    b.estacao->Encerrar();
    ExecutarLeitor();
    ExecutarClp();
}

void Relatar(const QString& momento, const TRecursos& r)
{
    Saida() << momento << ": memória residente " << QString::number(r.memoriaMb, 'f', 1) << " MB, "
            << r.descritores << " descritores, " << r.threads << " threads\n";
    Saida().flush();
}

void ExecutarLongo()
{
    Saida() << "== longo (" << qEnvironmentVariable("ESTACAO_TESTE_BANCO", "sqlite") << ")\n";
    TBancada b;
    TQuery(b.conexao,
           QString("WITH RECURSIVE numero (id) AS (SELECT %1 UNION ALL SELECT id + 1 FROM numero WHERE id < %2)"
                   " INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)"
                   " SELECT id, 'L' || CAST(id AS varchar(10)), 1, 'N' FROM numero")
               .arg(PrimeiraLonga).arg(PrimeiraLonga + CaixasLongas - 1)).ExecSQL();
    Relatar("antes da primeira caixa", LerRecursos(b.estacao->Pid()));
    const TLote aquecimento = Enviar(b, PrimeiraLonga, AquecimentoLongo);
    const TRecursos inicio = LerRecursos(b.estacao->Pid());
    Relatar(QString("depois de %1 caixas").arg(AquecimentoLongo), inicio);
    const TLote resto = Enviar(b, PrimeiraLonga + AquecimentoLongo, CaixasLongas - AquecimentoLongo);
    const TRecursos fim = LerRecursos(b.estacao->Pid());
    Relatar(QString("depois de %1 caixas").arg(CaixasLongas), fim);
    Relatar("caixas 1001 a 50000", resto);
    Saida() << "crescimento: " << QString::number(fim.memoriaMb - inicio.memoriaMb, 'f', 1) << " MB, "
            << fim.descritores - inicio.descritores << " descritores, " << fim.threads - inicio.threads
            << " threads (respostas 200: " << aquecimento.respostasOk + resto.respostasOk << ")\n";
    b.estacao->Encerrar();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = aplicacao.arguments().mid(1);
    if (argumentos.contains("--longo"))
        ExecutarLongo();
    else if (argumentos.contains("--leitor"))
        ExecutarLeitor();
    else if (argumentos.contains("--clp"))
        ExecutarClp();
    else
        ExecutarPadrao(argumentos.contains("--rapido") ? 5 : SegundosOcioso);
    return 0;
}
