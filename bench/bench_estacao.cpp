// The station end to end, run as a plant runs it: the headless station on line 1 of the demo
// plant, its labels going to the TCP printer simulator and the Torfresma simulator timing every
// box until its answer. On the backend of ESTACAO_TESTE_BANCO it measures:
// - the processor time of the idle station over a minute;
// - 2,000 good boxes back to back, then 60 at one box a second, then 500 refused ones: median,
//   99th percentile and maximum latency, boxes per second;
// - the processor time per box of the window's thread over 1,000 boxes back to back, headless
//   and with a display (Qt's offscreen platform, the window painted);
// - the floor: the statements of one good box, captured from a station run with
//   --registrar-comandos, replayed back to back on one prepared connection of a fresh copy of
//   the plant, plus one loopback TCP round trip, and the commits of a box that wait for the disk;
// - the plain reader line (line 2): from each barcode written on the reader's pseudo-terminal to
//   its stored box, with the network scale simulator sending 10 frames a second and the line
//   weighing each box for one second;
// (--leitor: this line alone);
// - the Asuan PLC line (line 3) with the PLC simulator over loopback Modbus TCP: the processor
//   time of the started line over 10 s without a box, and from DTR raised to DSR back at 1 for
//   each box (--clp: this line alone).
// --longo runs the long day of one station, --planta a plant of eight stations on PostgreSQL and
// --remoto one station across a delayed network from its PostgreSQL server (modos_bancada.h); --escala F scales their box counts, and the paced run's, by F.
#include "modos_bancada.h"
#include "query.h"
#include "reprise_comandos.h"
#include "tempos_threads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

namespace {

constexpr int CaixasBoas = 2000;
constexpr int CaixasRecusadas = 500;
// Pre-labels of the window's measurement, after the good and the paced boxes.
constexpr int PrimeiraJanela = 6001;
constexpr int CaixasJanela = 1000;
constexpr int SegundosOcioso = 60;
constexpr int PrimeiraLeitor = 200001;
constexpr int CaixasLeitor = 50;
constexpr int PesagemLeitor = 1000;
constexpr int PrimeiraClp = 30001;
constexpr int CaixasClp = 100;
constexpr int SegundosOciosoClp = 10;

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
    InserirPreEtiquetas(planta.conexao, PrimeiraLeitor, CaixasLeitor, 2, "R");
    TQuery(planta.conexao, QString("UPDATE verto_pcp.linha_producao SET timeout_pesagem = %1"
                                  " WHERE id_linha_producao = 2").arg(PesagemLeitor)).ExecSQL();
    TQuery(planta.conexao, QString("UPDATE verto_pcp.parametro_balanca_item SET ip_porta = %1").arg(portaBalanca))
        .ExecSQL();
    QSettings(planta.ini, QSettings::IniFormat).setValue("portas/COM1", leitor.Estacao());
    const auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
    const auto estacao = IniciarEstacao(planta.ini, {"--line", "2"});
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
    estacao->Encerrar();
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
    const auto estacao = IniciarEstacao(planta.ini, {"--line", "3"});
    if (!clp.Aguardar("-> DSR 1", 60000))
        qFatal("o CLP simulado não recebeu DSR: %s", qPrintable(clp.Saida()));
    const TRecursos antes = LerRecursos(estacao->Pid());
    QThread::sleep(SegundosOciosoClp - 2);
    const TRecursos depois = LerRecursos(estacao->Pid());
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
    estacao->Encerrar();
}

// The latency of LOTE against the floor PISO, with the goal: the median within 1.5 x the floor and
// the 99th percentile within 3 x.
void RelatarRazao(const QString& nome, const TLote& lote, double piso)
{
    Saida() << "razão, " << nome << ": mediana " << Razao(Percentil(lote.latencias, 0.5), piso)
            << " o piso, p99 " << Razao(Percentil(lote.latencias, 0.99), piso)
            << " o piso (meta: até 1.5 x e 3 x)\n";
    Saida().flush();
}

// The window's thread's processor time per box over QUANTIDADE boxes back to back after PRIMEIRA,
// with the station started again headless or with a display and given box PRIMEIRA first.
void MedirJanela(TBancada& b, TEstacaoTeste::TTela tela, int primeira, int quantidade)
{
    b.Reiniciar({}, tela);
    Enviar(b.portaEsteira, primeira, 1);
    const TTemposThreads antes = TTemposThreads::Ler(b.estacao->Pid());
    const TLote lote = Enviar(b.portaEsteira, primeira + 1, quantidade);
    const double segundos = TTemposThreads::Ler(b.estacao->Pid()).Desde(antes).value("estacao");
    Saida() << "thread da janela, " << (tela == TEstacaoTeste::TTela::Sem ? "sem tela" : "com tela")
            << ": " << Ms(segundos * 1e6 / quantidade) << " de processador por caixa em " << quantidade
            << " caixas (" << lote.respostasOk << " com 200)\n";
    Saida().flush();
}

void ExecutarPadrao(int segundosOcioso, const TEscala& escala)
{
    Saida() << "== " << qEnvironmentVariable("ESTACAO_TESTE_BANCO", "sqlite") << "\n";
    const TPiso piso = MedirPiso();
    TBancada b;
    Ocioso(b, segundosOcioso);
    const TLote boas = Enviar(b.portaEsteira, PrimeiraPreEtiqueta, CaixasBoas);
    Relatar("boas", boas);
    const TLote ritmo =
        Enviar(b.portaEsteira, PrimeiraPreEtiqueta + CaixasBoas, escala.Caixas(CaixasRitmo), IntervaloRitmo);
    Relatar("uma caixa por segundo", ritmo);
    Relatar("recusadas (pré-etiquetas já usadas)", Enviar(b.portaEsteira, PrimeiraPreEtiqueta, CaixasRecusadas));
    Relatar(piso);
    RelatarRazao("caixas seguidas", boas, piso.Total());
    RelatarRazao("uma caixa por segundo", ritmo, piso.Total());
    RelatarRazao("uma caixa por segundo, contra o piso no mesmo ritmo", ritmo, piso.TotalRitmo());
    MedirJanela(b, TEstacaoTeste::TTela::Sem, PrimeiraJanela, CaixasJanela);
    MedirJanela(b, TEstacaoTeste::TTela::Com, PrimeiraJanela + CaixasJanela + 1, CaixasJanela);
    b.estacao->Encerrar();
    ExecutarLeitor();
    ExecutarClp();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacao(argc, argv);
    const QStringList argumentos = aplicacao.arguments().mid(1);
    const TEscala escala = TEscala::Ler(argumentos);
    if (argumentos.contains("--longo"))
        ExecutarLongo(escala);
    else if (argumentos.contains("--planta"))
        ExecutarPlanta(escala);
    else if (argumentos.contains("--remoto"))
        ExecutarRemoto();
    else if (argumentos.contains("--leitor"))
        ExecutarLeitor();
    else if (argumentos.contains("--clp"))
        ExecutarClp();
    else
        ExecutarPadrao(argumentos.contains("--rapido") ? 5 : SegundosOcioso, escala);
    return 0;
}
