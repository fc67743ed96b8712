/*
 * Runs the station and its simulators as child processes on a throwaway plant, then checks what a
 * fault left behind. TPlantaEmOperacao prepares the database and configuration, starts the
 * printer, then the station, and waits for each to announce itself in its output, which
 * TProcessoTeste polls from a file. Boxes can come from the simulator, a raw socket or a serial
 * pair. The simulator's printed answers go through LerRespostas into VerificarInvariante, which
 * compares them with the stock and audit rows. Setup failures checked here end the test program
 * through qFatal, while broken rules come back as a list of texts.
 */
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

namespace {

// These texts are compared whole, as answers and as a bound query value, so a change of wording in
// the station must be repeated here.
const QString RespostaOk = "200: Transação OK";
const QString MensagemCaixaGerada = "Gerado Lote Entrada";
const QString RespostaSemEtiqueta = "400: ERROR_9992: Erro na impressão da etiqueta testeira";

QString Executar(const QStringList& argumentos)
{
    QProcess p;
    p.start(ProgramaVizinho("estacao"), argumentos);
    p.waitForFinished(60000);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("estacao %s: %s", qPrintable(argumentos.join(' ')), p.readAllStandardError().constData());
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString ProgramaVizinho(const QString& nome)
{
    // Built from the test's own folder, so the working directory does not matter; the application
    // object must already exist.
    return QCoreApplication::applicationDirPath() + "/" + nome;
}

// ini is declared after banco and pasta, so both are built by the time the configuration file is
// written from them.
TPlantaDemo::TPlantaDemo()
    : ini(banco.EscreverArquivoConfiguracao(pasta.path()))
{
    static int plantas = 0;
    // Must come before the connection is opened and the updates run, since they need the tables
    // and demo rows this creates.
    Executar({"db", "init", "--config", ini, "--demo"});
    // The counter gives planta_demo_1, planta_demo_2 and so on, so two plants in one test program
    // do not share a connection name.
    conexao = QString("planta_demo_%1").arg(++plantas);
    banco.Abrir(conexao);
    TQuery linha(conexao, "UPDATE verto_pcp.linha_producao SET port_automatizacao = :porta"
                          " WHERE id_linha_producao = 1");
    linha.ParamByName("porta").AsInteger(portaEsteira);
    linha.ExecSQL();
    TQuery impressora(conexao, "UPDATE verto_pcp.parametro_balanca SET porta_impressora_1 = :porta");
    impressora.ParamByName("porta").AsString(QString("127.0.0.1:%1").arg(portaImpressora));
    impressora.ExecSQL();
}

TProcessoTeste::TProcessoTeste(const QString& programa, const QStringList& argumentos)
{
    // Channel mode and output file must be set before start, as they take effect when the program
    // is launched.
    FProcesso.setProcessChannelMode(QProcess::MergedChannels);
    FProcesso.setStandardOutputFile(FPasta.filePath("saida"));
    FProcesso.start(programa, argumentos);
    if (!FProcesso.waitForStarted(10000))
        qFatal("não foi possível iniciar %s", qPrintable(programa));
}

TProcessoTeste::~TProcessoTeste()
{
    // A program still running when a test leaves early is killed here. FPasta is declared before
    // FProcesso, so the output folder is removed after the process object is gone.
    if (FProcesso.state() != QProcess::NotRunning) {
        FProcesso.kill();
        FProcesso.waitForFinished(10000);
    }
}

// Reads on from FLido and adds what is new to FSaida; the returned reference is to that member, so
// its text grows with later calls.
const QString& TProcessoTeste::Saida()
{
    QFile arquivo(FPasta.filePath("saida"));
    if (arquivo.open(QIODevice::ReadOnly) && arquivo.seek(FLido)) {
        QByteArray novos = arquivo.readAll();
        // Keeps whole lines: of "abc\nde" four bytes are taken and "de" is read again next time.
        // With no line end, lastIndexOf gives -1 and nothing is taken. This also keeps a UTF-8
        // character from being decoded in halves.
        novos.truncate(novos.lastIndexOf('\n') + 1);
        FLido += novos.size();
        FSaida += QString::fromUtf8(novos);
    }
    return FSaida;
}

bool TProcessoTeste::Aguardar(const QString& texto, int milissegundos, int vezes)
{
    const QDeadlineTimer limite(milissegundos);
    while (Saida().count(texto) < vezes) {
        // Counts once more before giving up, because the program may have written the text and
        // ended after the loop condition was checked.
        if (limite.hasExpired() || FProcesso.state() == QProcess::NotRunning)
            return Saida().count(texto) >= vezes;
        // Serves as the pause between reads and notices the program's end; processEvents then lets
        // objects living in the test itself go on working.
        FProcesso.waitForFinished(20);
        QCoreApplication::processEvents();
    }
    return true;
}

bool TProcessoTeste::AguardarFim(int milissegundos)
{
    // waitForFinished also returns false for a process that has already ended, so true means the
    // end was seen during this call.
    const bool fim = FProcesso.waitForFinished(milissegundos);
    // Collects the last lines written before the end, so FSaida holds them even if the caller
    // looks no further.
    Saida();
    return fim;
}

bool TProcessoTeste::Encerrar()
{
    FProcesso.terminate();
    const bool fim = AguardarFim(30000);
    return fim && FProcesso.exitStatus() == QProcess::NormalExit && FProcesso.exitCode() == 0;
}

void TProcessoTeste::Matar()
{
    FProcesso.kill();
    AguardarFim(10000);
}

TEstacaoTeste::TEstacaoTeste(const QString& ini, const QStringList& opcoes, TTela tela)
    : TProcessoTeste(ProgramaVizinho("estacao"),
                     QStringList({"--config", ini, "--line", "1", "--start"})
                         + (tela == TTela::Sem ? QStringList({"--headless"}) : QStringList()) + opcoes)
{
}

bool TEstacaoTeste::AguardarPronta(int milissegundos)
{
    return Aguardar("Aguardando Retorno...", milissegundos);
}

namespace {

const QString& PrepararPlanta(TPlantaDemo& planta, const QMap<QString, QString>& ajustes,
                              const std::function<void(TPlantaDemo&)>& preparar)
{
    {
        // The inner block matters: QSettings writes its pending changes when destroyed, so the
        // file is complete before preparar runs and before the station reads it.
        QSettings configuracao(planta.ini, QSettings::IniFormat);
        for (auto it = ajustes.begin(); it != ajustes.end(); ++it)
            configuracao.setValue(it.key(), it.value());
    }
    // An empty std::function tests false; calling it would throw.
    if (preparar)
        preparar(planta);
    return planta.ini;
}

} // namespace

// Members are built in the order planta, impressora, estacao, so the printer listens before the
// station starts. They go in reverse: the station is stopped first, and the database and folder
// outlive both programs.
TPlantaEmOperacao::TPlantaEmOperacao(const QStringList& opcoes, const QMap<QString, QString>& ajustes,
                                     const std::function<void(TPlantaDemo&)>& preparar)
    : impressora(IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"))),
      estacao(PrepararPlanta(planta, ajustes, preparar), opcoes)
{
    if (!estacao.AguardarPronta())
        qFatal("a estação não ficou pronta: %s", qPrintable(estacao.Saida()));
}

// The caller owns the returned process; deleting it kills a simulator that is still running.
TProcessoTeste* IniciarSimulador(quint16 porta, int primeira, int quantidade, int intervalo,
                                 int tempoResposta, const QStringList& extras)
{
    return new TProcessoTeste(
        ProgramaVizinho("simulador_esteira"),
        QStringList({"torfresma", "--host", "127.0.0.1", "--porta", QString::number(porta), "--gerar",
         "--pre-etiqueta-inicial", QString::number(primeira), "--quantidade", QString::number(quantidade),
         "--intervalo", QString::number(intervalo), "--tempo-resposta", QString::number(tempoResposta)})
            + extras);
}

std::unique_ptr<TProcessoTeste> IniciarImpressora(quint16 porta, const QString& pasta)
{
    auto impressora = std::make_unique<TProcessoTeste>(
        ProgramaVizinho("simulador_impressora"), QStringList({"--porta", QString::number(porta), "--pasta", pasta}));
    if (!impressora->Aguardar("Escutando em", 10000))
        qFatal("a impressora simulada não escutou na porta %d", porta);
    return impressora;
}

qint64 PreEtiquetaDaCaixa(const QString& caixa)
{
    // Takes the ten characters from position 9: "0000000123" there gives 123. A text too short or
    // not numeric gives 0.
    return caixa.mid(9, 10).toLongLong();
}

TRespostas LerRespostas(const QString& saidaSimulador)
{
    TRespostas respostas;
    // With MultilineOption, ^ and $ match at each line, so output lines without " -> " are
    // skipped. A box sent again adds to its pre-label's list, in printed order.
    static const QRegularExpression linha("^(\\S+) -> (.*)$", QRegularExpression::MultilineOption);
    for (auto it = linha.globalMatch(saidaSimulador); it.hasNext();) {
        const auto m = it.next();
        respostas[PreEtiquetaDaCaixa(m.captured(1))].append(m.captured(2).trimmed());
    }
    return respostas;
}

QStringList SepararRespostas(const QByteArray& recebido)
{
    // The lookahead matches without consuming, so "200: A400: B" splits into "200: A" and "400: B"
    // with the prefixes kept. The empty piece before a leading match is dropped.
    static const QRegularExpression inicio("(?=200: |400: )");
    QStringList respostas = QString::fromLatin1(recebido).split(inicio, Qt::SkipEmptyParts);
    return respostas;
}

QStringList VerificarInvariante(const QString& conexao, const TRespostas& respostas)
{
    QStringList falhas;
    // The LEFT JOIN keeps entries that have no success row, which an inner join would hide; they
    // arrive with sucessos 0.
    TQuery entradas(conexao,
                    "SELECT le.id_lote_entrada, pa.id_pre_etiqueta,"
                    " (SELECT COUNT(*) FROM verto_pcp.producao_automatica s"
                    "   WHERE s.id_lote_entrada = le.id_lote_entrada AND s.mensagem_erro = :ok) AS sucessos"
                    " FROM verto_pcp.lote_entrada le"
                    " LEFT JOIN verto_pcp.producao_automatica pa"
                    "   ON pa.id_lote_entrada = le.id_lote_entrada AND pa.mensagem_erro = :ok");
    entradas.ParamByName("ok").AsString(MensagemCaixaGerada);
    entradas.Open();
    QMap<qint64, int> entradasPorPreEtiqueta;
    for (entradas.First(); !entradas.Eof(); entradas.Next()) {
        const QString id = entradas.FieldByName("id_lote_entrada").AsString();
        if (entradas.FieldByName("sucessos").AsInteger() != 1) {
            falhas.append("entrada " + id + " sem exatamente uma linha de auditoria de sucesso");
            // Such an entry has no single pre-label to trust, so it stays out of the per-label
            // count below. One with two success rows comes up twice here and is reported twice.
            continue;
        }
        const qint64 pre = entradas.FieldByName("id_pre_etiqueta").AsInteger();
        ++entradasPorPreEtiqueta[pre];
        const QStringList dadas = respostas.value(pre);
        // Other answers may stand beside the one that counts: "sem resposta" followed by a 200
        // gives 1 and passes, while two 200s give 2 and fail.
        const bool respondida = dadas.count(RespostaOk) + dadas.count(RespostaSemEtiqueta) == 1;
        // all_of is true for an empty list, so a pre-label the simulator printed nothing about
        // counts as unanswered.
        const bool semResposta = std::all_of(dadas.begin(), dadas.end(),
                                             [](const QString& r) { return r.startsWith("sem resposta"); });
        if (!respondida && !semResposta)
            falhas.append(QString("pré-etiqueta %1 gravada e respondida %2").arg(pre).arg(dadas.join(" | ")));
    }
    for (auto it = entradasPorPreEtiqueta.begin(); it != entradasPorPreEtiqueta.end(); ++it)
        if (it.value() > 1)
            falhas.append(QString("pré-etiqueta %1 com %2 entradas").arg(it.key()).arg(it.value()));
    // The opposite direction, from answers to rows: value() gives 0 for a pre-label without
    // entries, so a 200 whose box was not stored is caught here.
    for (auto it = respostas.begin(); it != respostas.end(); ++it) {
        if (it.value().count(RespostaOk) > 1)
            falhas.append(QString("pré-etiqueta %1 respondida 200 mais de uma vez").arg(it.key()));
        if (it.value().contains(RespostaOk) && entradasPorPreEtiqueta.value(it.key()) != 1)
            falhas.append(QString("pré-etiqueta %1 respondida 200 sem sua entrada").arg(it.key()));
    }
    TQuery numeros(conexao, "SELECT numero_caixa, COUNT(*) AS n FROM verto_pcp.lote_entrada"
                            " GROUP BY numero_caixa HAVING COUNT(*) > 1");
    numeros.Open();
    for (numeros.First(); !numeros.Eof(); numeros.Next())
        falhas.append("número de caixa repetido: " + numeros.FieldByName("numero_caixa").AsString());
    // A PLC's tag that could not be read (ERROR_9996, ERROR_9997) gave no message to keep.
    TQuery semMensagem(conexao, "SELECT COUNT(*) AS n FROM verto_pcp.producao_automatica"
                                " WHERE (string_plc IS NULL OR string_plc = '')"
                                " AND mensagem_erro NOT LIKE 'ERROR_9996%' AND mensagem_erro NOT LIKE 'ERROR_9997%'");
    // NOT LIKE is not true for a null mensagem_erro, so such rows drop out of this count; the next
    // query reports them.
    semMensagem.Open();
    if (semMensagem.FieldByName("n").AsInteger() > 0)
        falhas.append(semMensagem.FieldByName("n").AsString() + " linhas de auditoria sem mensagem");
    // A blank message would read as a good box in the grid.
    TQuery semErro(conexao, "SELECT COUNT(*) AS n FROM verto_pcp.producao_automatica"
                            " WHERE mensagem_erro IS NULL OR mensagem_erro = ''");
    semErro.Open();
    if (semErro.FieldByName("n").AsInteger() > 0)
        falhas.append(semErro.FieldByName("n").AsString() + " linhas de auditoria sem o resultado da caixa");
    return falhas;
}

bool TEsteiraCrua::Conectar()
{
    const QDeadlineTimer limite(30000);
    while (FSocket.state() != QAbstractSocket::ConnectedState && !limite.hasExpired()) {
        FSocket.abort();
        // Answers left from an earlier connection must not count towards those awaited on the new
        // one.
        FRecebido.clear();
        FSocket.connectToHost("127.0.0.1", FPorta);
        if (!FSocket.waitForConnected(1000))
            QTest::qWait(200);
    }
    return FSocket.state() == QAbstractSocket::ConnectedState;
}

void TEsteiraCrua::Escrever(const QByteArray& bytes)
{
    FSocket.write(bytes);
    // Pushes the bytes out at once, without waiting for an event loop to run.
    FSocket.flush();
}

QByteArray TEsteiraCrua::Enviar(const QByteArray& mensagem, int espera)
{
    Conectar();
    Escrever(mensagem);
    QByteArray resposta;
    const QDeadlineTimer limite(espera);
    while (!limite.hasExpired() && FSocket.state() == QAbstractSocket::ConnectedState) {
        // Waits in 100 ms steps until the first bytes come, then 300 ms of silence ends the
        // answer. What is read here does not enter FRecebido, so Respostas will not see it.
        if (FSocket.waitForReadyRead(resposta.isEmpty() ? 100 : 300))
            resposta += FSocket.readAll();
        else if (!resposta.isEmpty())
            break;
    }
    return resposta + FSocket.readAll();
}

// FRecebido builds up over the whole connection, so quantidade counts from its start: after
// waiting for 1 answer, ask for 2 to await the next.
QStringList TEsteiraCrua::Respostas(int quantidade, int espera)
{
    const QDeadlineTimer limite(espera);
    while (SepararRespostas(FRecebido).size() < quantidade && !limite.hasExpired()
           && FSocket.state() == QAbstractSocket::ConnectedState) {
        if (FSocket.waitForReadyRead(100))
            FRecebido += FSocket.readAll();
    }
    FRecebido += FSocket.readAll();
    return SepararRespostas(FRecebido);
}

TPonteSerial::TPonteSerial(const QString& pasta, const QString& nome)
    : FEstacao(pasta + "/" + nome), FDispositivo(FEstacao + "-dispositivo")
{
    Ligar();
}

void TPonteSerial::Ligar()
{
    FSocat = std::make_unique<QProcess>();
    FSocat->start("socat", {"pty,raw,echo=0,link=" + FEstacao, "pty,raw,echo=0,link=" + FDispositivo});
    const QDeadlineTimer limite(10000);
    // socat creates the two links some time after it starts, so both must exist before the station
    // or a write can use them.
    while (!(QFile::exists(FEstacao) && QFile::exists(FDispositivo)) && !limite.hasExpired())
        QTest::qWait(50);
    if (!QFile::exists(FEstacao) || !QFile::exists(FDispositivo))
        qFatal("socat não criou %s", qPrintable(FEstacao));
}

void TPonteSerial::Desligar()
{
    // Makes a second call harmless, as when the destructor follows an explicit Desligar. Ligar can
    // then bring the pair back under the same names.
    if (!FSocat)
        return;
    FSocat->terminate();
    FSocat->waitForFinished(5000);
    FSocat.reset();
}

void TPonteSerial::Escrever(const QByteArray& bytes) const
{
    QFile dispositivo(FDispositivo);
    if (!dispositivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        qFatal("não foi possível escrever em %s", qPrintable(FDispositivo));
    dispositivo.write(bytes);
}

void BloquearEscrita(const QString& conexao, TDriverBanco driver)
{
    // The transaction must be open first: PostgreSQL accepts LOCK TABLE inside one and holds the
    // lock until it ends. EXCLUSIVE mode stops writers but still lets plain SELECTs through.
    TConexao::IniciarTransacao(conexao);
    if (driver == TDriverBanco::PostgreSQL) {
        QSqlDatabase banco = TConexao::Banco(conexao);
        TConexao::Dialeto(conexao)->ExecutarScript(banco, "LOCK TABLE verto_pcp.lote_entrada IN EXCLUSIVE MODE");
    }
}

void LiberarEscrita(const QString& conexao)
{
    // Rolling back ends the transaction and with it the lock, so this must be given the same
    // connection that took it.
    TConexao::Desfazer(conexao);
}

QByteArray CodigoBarras(qint64 preEtiqueta)
{
    // Drops the last character of what StringCaixa builds; TPonteSerial::Ler adds its own line
    // end.
    return StringCaixa("12345", preEtiqueta, 2, "").chopped(1).toLatin1();
}

void PrepararLinhaLeitor(const QString& conexao, quint16 porta, int pesagem)
{
    TQuery linha(conexao, "UPDATE verto_pcp.linha_producao SET timeout_pesagem = :pesagem WHERE id_linha_producao = 2");
    linha.ParamByName("pesagem").AsInteger(pesagem);
    linha.ExecSQL();
    // A network scale needs just its port changed, so the other columns keep their demo values; 0
    // falls through to the serial setup.
    if (porta != 0) {
        TQuery q(conexao, "UPDATE verto_pcp.parametro_balanca_item SET ip_porta = :porta");
        q.ParamByName("porta").AsInteger(porta);
        q.ExecSQL();
        return;
    }
    TQuery(conexao, "UPDATE verto_pcp.parametro_balanca_item SET comunicacao = 'S', porta = 'COM2',"
                    " ip = NULL, ip_porta = NULL")
        .ExecSQL();
    TQuery(conexao, "UPDATE verto_pcp.parametro_balanca SET bits_segundos = 9600, bits_dados = 8,"
                    " bits_parada = 1, paridade = 'NENHUM', controle_fluxo = 'NENHUM'")
        .ExecSQL();
}
