// The reading thread's cycle over real loopback sockets: Torfresma boxes answered "200" or
// "400: " once each (a resent box too), Aplipack messages turned into boxes, garbled messages
// refused and never stored, a box without its label, the peer restriction, the stop request (the
// messages taken before it answered, those sent after it left unread), the end on an unexpected
// error and the monitoring log file.
#include "conexao.h"
#include "planta_teste.h"
#include "query.h"
#include "thread_leitura.h"

#include "../labels/simulador_teste.h"

#include <QDir>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The station window as the thread sees it, safe to call from the thread.
class TJanelaCiclo : public TJanelaTeste {
public:
    // Closes the devices while this class's overrides and mutex still exist. Virtual calls made
    // from the base destructor would no longer reach this class.
    ~TJanelaCiclo() override { FecharDispositivos(); }
    QString ConexaoJanela() const override { return TPlantaTeste::Conexao; }
    void DefinirStatus(const QString& texto) override { QMutexLocker l(&FTrava); FStatus.append(texto); }
    // Takes no lock of its own: DefinirStatus locks FTrava, and a QMutex locked twice by one
    // thread deadlocks. An empty situation is recorded as StatusEstacaoPronta, so a link that
    // recovers adds a new last entry instead of removing the error before it.
    void SituacaoLink(const QString& situacao) override { DefinirStatus(situacao.isEmpty() ? StatusEstacaoPronta : situacao); }
    void ExecutaBotaoAtualizar() override { QMutexLocker l(&FTrava); ++FAtualizacoes; }
    void Monitoragem(const QString& mensagem) override { QMutexLocker l(&FTrava); log.append(mensagem); }
    void LimparMonitoramento() override { QMutexLocker l(&FTrava); log.clear(); }
    // Hands out a copy taken under the lock. While the thread runs, tests read the log through
    // this method and not through the inherited public field, which the thread may be appending
    // to.
    QStringList LinhasMonitoramento() const override { QMutexLocker l(&FTrava); return log; }
    bool OpcaoReiniciarMarcada() const override { return reiniciar; }
    std::optional<TEnderecoAutomatizacao> LinhaAplipack() const override { return aplipack; }

    QStringList Status() const { QMutexLocker l(&FTrava); return FStatus; }
    int Atualizacoes() const { QMutexLocker l(&FTrava); return FAtualizacoes; }

    // Read without the lock, so a test sets this and aplipack before it starts the thread and
    // leaves them alone afterwards.
    bool reiniciar = false;
    std::optional<TEnderecoAutomatizacao> aplipack;

private:
    // Guards FStatus, FAtualizacoes and the inherited log, written by the reading thread and read
    // by the test. Mutable because the const getters lock it too.
    mutable QMutex FTrava;
    QStringList FStatus;
    int FAtualizacoes = 0;
};

// The answer as the equipment receives it. The database and the error label carry the same text
// without the five leading characters "400: ", hence the mid(5) in the label test.
const QString Erro0004 = "400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)";
const QString Erro9992 = "400: ERROR_9992: Erro na impressão da etiqueta testeira";

} // namespace

class TTesteCicloLeitura : public QObject {
    Q_OBJECT

private:
    // Declared before the window so that it is destroyed after it, the same order that cleanup()
    // follows explicitly.
    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<TJanelaCiclo> FJanela;
    // Owned by the fixture: created by IniciarThread or MontarThread, deleted and set back to null
    // by PararThread. It refers to *FJanela, so it has to go before the window does.
    TThreadLeitura* FThread = nullptr;
    // One directory for the whole run, so log files of earlier test functions are still there when
    // a later one looks.
    QTemporaryDir FTemporaria;
    quint16 FPorta = 0;

    // Whatever the thread takes from the window or the line's row has to be in place before this
    // call; the tests change the line, printer port and equipment address first. Construction can
    // fail without throwing, which ErroMontagem() reports.
    void IniciarThread()
    {
        FThread = new TThreadLeitura(*FJanela, "leitura", TPlantaTeste::Conexao);
        QVERIFY(!FThread->ErroMontagem());
        FThread->ZeraVariaveisThread();
        FThread->start();
    }

    // The thread set up but not started, as a stop request can find it.
    void MontarThread()
    {
        // Construction already opens the link: the tests that use this connect and fill the
        // delivery slot while run() has not begun.
        FThread = new TThreadLeitura(*FJanela, "leitura", TPlantaTeste::Conexao);
        QVERIFY(!FThread->ErroMontagem());
        FThread->ZeraVariaveisThread();
    }

    // Asks the thread not yet started to stop once SLOT holds QUANTIDADE messages, has DEPOIS sent
    // after the request, then runs the thread to its end.
    void PararComMensagensRecebidas(TSlotEntrega& slot, int quantidade, const std::function<void()>& depois)
    {
        // With the thread not yet running nothing empties the slot, so the count can be waited for
        // exactly. The order then fixes which messages count as received: those in the slot before
        // SolicitarParada() are due for registration, those sent by DEPOIS are not.
        QTRY_COMPARE_WITH_TIMEOUT(slot.Quantidade(), quantidade, 10000);
        FThread->SolicitarParada();
        depois();
        FThread->start();
        QTRY_VERIFY_WITH_TIMEOUT(FThread->isFinished(), 20000);
    }

    // Can be called more than once: a test may stop the thread itself, and cleanup() then finds a
    // null pointer and does nothing. A thread that already ended on an error passes the wait at
    // once and is just deleted.
    void PararThread()
    {
        if (!FThread)
            return;
        FThread->SolicitarParada();
        // Polls instead of calling wait(), so that events of the test's own thread are still
        // delivered meanwhile. On a timeout the macro returns before the delete, because
        // destroying a running QThread aborts the program.
        QTRY_VERIFY_WITH_TIMEOUT(FThread->isFinished(), 20000);
        delete FThread;
        FThread = nullptr;
    }

    // A box sent from this host is dropped with its connection, and nothing is recorded.
    void VerificarIntrusoRecusado()
    {
        QTcpSocket intruso;
        intruso.connectToHost(QHostAddress::LocalHost, FPorta);
        intruso.waitForConnected(5000);
        intruso.write(StringCaixa("12345", 1001, 2, "20500").toLatin1());
        // The system may complete the TCP handshake before the station looks at the peer's
        // address, so a refusal shows as a connection that ends, not as a failed connect.
        QTRY_VERIFY_WITH_TIMEOUT(intruso.state() == QAbstractSocket::UnconnectedState, 5000);
        // This sets a refused peer apart from a garbled message, which does leave a row in
        // producao_automatica.
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 0);
    }

    // Sends each box on one connection and returns the answers, in order.
    QStringList EnviarTorfresma(const QStringList& caixas)
    {
        // The next box is sent once the previous one has been answered, so answer N belongs to box
        // N. A failed connection or a missing answer comes back as a readable text, which makes
        // the caller's comparison fail with the cause visible.
        QTcpSocket equipamento;
        equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
        if (!equipamento.waitForConnected(5000))
            return {"sem conexão"};
        QStringList respostas;
        for (const QString& caixa : caixas) {
            equipamento.write(caixa.toLatin1());
            equipamento.flush();
            QByteArray resposta;
            // qWaitFor runs the event loop between polls, which the socket needs to send and
            // receive. The first bytes to arrive are taken as the whole answer; tests that must
            // rule out a second answer read the socket themselves after a pause.
            if (!QTest::qWaitFor([&] { resposta += equipamento.readAll(); return !resposta.isEmpty(); }, 20000))
                resposta = "sem resposta";
            // Answers travel as Latin-1, so "Transação" compares equal only when decoded this way.
            // Printed labels, in contrast, are read as UTF-8.
            respostas.append(QString::fromLatin1(resposta));
        }
        return respostas;
    }

    // Line 1 becomes an Aplipack line whose equipment is EQUIPAMENTO, listening on a free port.
    bool TornarLinhaAplipack(QTcpServer& equipamento)
    {
        // Here the equipment is the server and the station connects to it, the reverse of the
        // other kind of line. Port 0 lets the system choose a free port, which then goes into the
        // line's row.
        if (!equipamento.listen(QHostAddress::LocalHost, 0))
            return false;
        FPlanta->Atualizar("verto_pcp.linha_producao",
                           {{"fornecedor_esteira_automat", "Aplipack"}, {"port_automatizacao", equipamento.serverPort()}},
                           "id_linha_producao = 1");
        // The supplier is held in two places, the database row and the line chosen in the window,
        // and both are changed so that they agree. This has to happen before the thread is built.
        FJanela->linha.fornecedorEsteiraAutomat = "Aplipack";
        return true;
    }

    // The station's connection to the Aplipack equipment EQUIPAMENTO; null when none came.
    static QTcpSocket* ConexaoDaEstacao(QTcpServer& equipamento)
    {
        // The socket returned is a child of EQUIPAMENTO and is deleted with it, so callers do not
        // delete it.
        return QTest::qWaitFor([&] { return equipamento.hasPendingConnections(); }, 20000)
                   ? equipamento.nextPendingConnection()
                   : nullptr;
    }

private slots:
    // Set before any thread exists, because the monitoring log is written to the temporary
    // directory and the stop test looks for it here.
    void initTestCase() { qputenv("TMPDIR", FTemporaria.path().toUtf8()); }

    void init()
    {
        // A new database for each test function and each data row, so the row counts in the tests
        // start from zero.
        FPlanta = std::make_unique<TPlantaTeste>();
        FJanela = std::make_unique<TJanelaCiclo>();
        FPlanta->PrepararJanela(*FJanela);
        FPorta = PortaLivre();
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"port_automatizacao", FPorta}, {"host_automatizacao", "127.0.0.1"}},
                           "id_linha_producao = 1");
    }

    void cleanup()
    {
        // The order matters: the thread uses the window and both use the database, so each goes
        // before what it depends on.
        PararThread();
        FJanela.reset();
        FPlanta.reset();
    }

    void Torfresma_caixaBoaRecusadaERepetida()
    {
        IniciarThread();
        const QString boa = StringCaixa("12345", 1001, 2, "20500");
        const QStringList respostas = EnviarTorfresma({boa, StringCaixa("12345", 9999, 2, "20500")});
        // Pre-label 1001 exists in the plant and 9999 does not, so one box is stored and the other
        // refused. Both leave a row in producao_automatica: two rows, but one lote_entrada.
        QCOMPARE(respostas, QStringList({"200: Transação OK", Erro0004}));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 2);
        // Polled because the counter is raised on the reading thread and may still be behind the
        // answer just received. One refresh is expected per message, refused or not.
        QTRY_COMPARE(FJanela->Atualizacoes(), 2);
        QVERIFY(FJanela->Status().contains("Processando Retorno..."));
        QCOMPARE(FJanela->Status().last(), QString("ERP Disponível - Aguardando Retorno..."));

        // A conveyor that lost an answer sends the same box again: it is a new message.
        QCOMPARE(EnviarTorfresma({boa, boa}),
                 QStringList({"400: ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)",
                              "400: ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"}));
        // Two more messages bring the audit rows from 2 to 4, while the stock stays at one box.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 4);
    }

    void Torfresma_etiquetaDaCaixaEEtiquetaDeErro()
    {
        QTemporaryDir pasta;
        TSimulador impressora(pasta.path());
        FJanela->porta = impressora.Porta();
        // The column alias in the layout's SQL is the name the label text uses: "NUMERO_CAIXA"
        // fills <<NUMERO_CAIXA>>.
        FPlanta->Atualizar("verto_ven.layout_exp",
                           {{"sql", "SELECT le.numero_caixa AS \"NUMERO_CAIXA\" FROM verto_pcp.lote_entrada le "
                                    "WHERE le.numero_caixa = :NUMERO_CAIXA"},
                            {"layout_etiqueta", "^XA^FDCAIXA <<NUMERO_CAIXA>>^FS^XZ"}},
                           "id_layout_exp = 70");
        // The error label's SQL also takes its key as :NUMERO_CAIXA, but here that is the id of
        // the producao_automatica row. The id is cast to text so that it can be compared with the
        // text parameter.
        FPlanta->Inserir("verto_ven.layout_exp",
                         {{"id_layout_exp", 71}, {"descricao", "ERRO"}, {"ativo", 1}, {"novo_layout", 1},
                          {"sql", "SELECT CAST(id_producao_automatica AS varchar(20)) AS \"ID\", mensagem_erro AS \"ERRO\" "
                                  "FROM verto_pcp.producao_automatica WHERE CAST(id_producao_automatica AS varchar(20)) = :NUMERO_CAIXA"},
                          {"layout_etiqueta", "^XA^FDERRO <<ID>> <<ERRO>>^FS^XZ"}});
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"id_layout_pre_etq_erro", 71}, {"imprime_etiqueta_erro", 1}},
                           "id_linha_producao = 1");
        IniciarThread();
        const QStringList respostas = EnviarTorfresma({StringCaixa("12345", 1001, 2, "20500"),
                                                      StringCaixa("12345", 9999, 2, "20500")});
        QCOMPARE(respostas, QStringList({"200: Transação OK", Erro0004}));
        QTRY_COMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
        const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files, QDir::Name);
        const QString caixa = FPlanta->Consultar("SELECT numero_caixa FROM verto_pcp.lote_entrada").value("numero_caixa").toString();
        QCOMPARE(QString::fromUtf8(LerArquivo(pasta.filePath(arquivos[0]))), "^XA^FDCAIXA " + caixa + "^FS^XZ\r\n");
        const QString idErro = FPlanta->Consultar("SELECT id_producao_automatica FROM verto_pcp.producao_automatica "
                                                  "WHERE mensagem_erro LIKE 'ERROR_0004%'").value("id_producao_automatica").toString();
        QCOMPARE(QString::fromUtf8(LerArquivo(pasta.filePath(arquivos[1]))),
                 "^XA^FDERRO " + idErro + " " + Erro0004.mid(5) + "^FS^XZ\r\n");
        // The label reaches the printer before the thread writes that it is done.
        QTRY_VERIFY(FJanela->LinhasMonitoramento().contains("Fim Impressao Erro"));
        const QStringList log = FJanela->LinhasMonitoramento();
        // indexOf gives -1 for a missing line, so this also fails when the start of the error
        // label was never logged.
        QVERIFY(log.indexOf("Inicio Impressao Erro") > log.indexOf("Producao Automatica Gerado"));
    }

    // The box stays in stock, and its one answer sends it off the line for a label.
    void Torfresma_impressoraSemResposta_caixaGravadaERecusadaUmaVez()
    {
        // A port with no listener, so the connection to the printer fails.
        FJanela->porta = QString("127.0.0.1:%1").arg(PortaLivre());
        IniciarThread();
        QTcpSocket equipamento;
        equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
        QVERIFY(equipamento.waitForConnected(5000));
        equipamento.write(StringCaixa("12345", 1001, 2, "20500").toLatin1());
        QByteArray resposta;
        QVERIFY(QTest::qWaitFor([&] { resposta += equipamento.readAll(); return !resposta.isEmpty(); }, 20000));
        // Leaves time for a second answer: a "200" before or after the error would be appended to
        // RESPOSTA and break the comparison.
        QTest::qWait(500);
        resposta += equipamento.readAll();
        QCOMPARE(QString::fromLatin1(resposta), Erro9992);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        // One message, two rows: one for the stored box and one for the failed label. The second
        // carries ERROR_9992 and still points to the box through id_lote_entrada.
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 2);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica",
                                 "mensagem_erro LIKE 'ERROR_9992%' AND id_lote_entrada IS NOT NULL"), 1);
    }

    void Torfresma_mensagensTruncadas_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("resposta");
        // A whole box reads 000012345 0000001001 R1 002 % 20500 g without the spaces: product in 9
        // digits, pre-label in 10, pieces, then the weight closed by "g". When several parts are
        // bad the weight is the one reported: "12" and the 2000 letters have no pre-label either,
        // yet get ERROR_0002.
        const QString semPeso = "400: ERROR_0002: Não leitura de peso na balança";
        const QString semPreEtiqueta = "400: ERROR_0001: Não leitura de pré-etiqueta na balança";
        QTest::newRow("curta, o remetente se cala") << "12" << semPeso;
        QTest::newRow("sem peso") << "0000123450000001001R1002%g" << semPeso;
        QTest::newRow("letras no peso") << "0000123450000001001R1002%2O5O0g" << semPeso;
        QTest::newRow("muito longa") << QString(2000, 'x') << semPeso;
        // The weight digits are there but a line end stands where the "g" should be, so they do
        // not count as a weight.
        QTest::newRow("linha sem peso") << "0000123450000001001R1002%20500\r\n" << semPeso;
        // The pre-label 0000001001 is intact here, yet a product code that is not numeric is
        // answered with the pre-label error as well.
        QTest::newRow("letras no produto") << "ABCDEFGHI0000001001R1002%20500g" << semPreEtiqueta;
        QTest::newRow("letras na pré-etiqueta") << "000012345ABCDEFGHIJR1002%20500g" << semPreEtiqueta;
        // The NUL is added as a QChar because a string literal would be cut off at it. The message
        // must be judged as a whole and not taken as empty.
        QTest::newRow("NUL no início") << QString(QChar(0)) + "ABCDEFGHI0000001001R1002%20500g" << semPreEtiqueta;
    }

    void Torfresma_mensagensTruncadas()
    {
        QFETCH(QString, mensagem);
        QFETCH(QString, resposta);
        IniciarThread();
        QTcpSocket equipamento;
        equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
        QVERIFY(equipamento.waitForConnected(5000));
        equipamento.write(mensagem.toLatin1());
        QByteArray lido;
        QVERIFY(QTest::qWaitFor([&] { lido += equipamento.readAll(); return !lido.isEmpty(); }, 20000));
        // Catches a second answer, for instance if the 2000 characters were handled as several
        // messages.
        QTest::qWait(300);
        lido += equipamento.readAll();
        QCOMPARE(QString::fromLatin1(lido), resposta);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 1);
        // A garbled message is an ordinary refusal: it leaves one audit row and the thread goes on
        // reading, unlike the unexpected error tested further down.
        QVERIFY(!FThread->isFinished());
    }

    void Parada_durante_a_espera_salva_o_log()
    {
        IniciarThread();
        // Waits until the thread has entered its loop, so that the stop meets it waiting for
        // messages and not still starting.
        QTRY_VERIFY(FJanela->LinhasMonitoramento().contains("Inicia While Inicial"));
        PararThread();
        // Asked of the window, because PararThread has already deleted the thread.
        QVERIFY(!FJanela->ErroThread());
        const QStringList logs = QDir(FTemporaria.path()).entryList({"logEsteira*.doc"});
        QVERIFY(!logs.isEmpty());
        // entryList sorts by name, so this takes the last name among the logs that this and
        // earlier tests left.
        QVERIFY(QRegularExpression("^logEsteira\\d{8}_\\d{6}\\.doc$").match(logs.last()).hasMatch());
        QFile f(FTemporaria.path() + "/" + logs.last());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("ZeraVariaveisThread"));
    }

    // The database failing in the middle of a box ends the thread: the box is answered, nothing
    // of it is stored, and the window learns why.
    void ErroInesperado_terminaAThreadComAOpcaoDeReiniciar()
    {
        FJanela->reiniciar = true;
        IniciarThread();
        // The trigger blocks success rows alone. The box is rolled back with its failed row, while
        // the error's own row can still be written: no lote_entrada and one producao_automatica.
        FPlanta->FalharAuditoriaDeSucesso(true);
        QCOMPARE(EnviarTorfresma({StringCaixa("12345", 1001, 2, "20500")}), QStringList({"400: ERROR_9999: Erro geral"}));
        QTRY_VERIFY_WITH_TIMEOUT(FThread->isFinished(), 20000);
        QVERIFY(FJanela->ErroThread());
        QVERIFY(FJanela->ReiniciaThread());
        // The text comes from the trigger's error, which shows that the database's message reaches
        // the window while the equipment gets the general ERROR_9999.
        QVERIFY2(FJanela->MotivoFimThread().contains("falha injetada"), qPrintable(FJanela->MotivoFimThread()));
        QVERIFY(FJanela->Status().last().contains("falha injetada"));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 1);
        QTRY_VERIFY(FJanela->Atualizacoes() >= 1);
        FPlanta->FalharAuditoriaDeSucesso(false);
    }

    void Resposta_vaiParaAConexaoQueEnviouACaixa()
    {
        IniciarThread();
        QTcpSocket primeira, segunda;
        // Both connections are open before anything is sent, and the silent one was made first, so
        // an answer sent to the first connection or to all of them would show up there.
        for (QTcpSocket* s : {&primeira, &segunda}) {
            s->connectToHost(QHostAddress::LocalHost, FPorta);
            QVERIFY(s->waitForConnected(5000));
        }
        segunda.write(StringCaixa("12345", 1001, 2, "20500").toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(segunda.bytesAvailable() > 0, 15000);
        // Gives a stray answer time to arrive on the silent connection before its buffer is
        // checked.
        QTest::qWait(300);
        QCOMPARE(QString::fromLatin1(segunda.readAll()), QString("200: Transação OK"));
        QCOMPARE(primeira.bytesAvailable(), 0);
    }

    void ConexaoDeOutroHost_recusada()
    {
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"host_automatizacao", "127.0.0.2"}}, "id_linha_producao = 1");
        IniciarThread();
        VerificarIntrusoRecusado();
        // The operator sees it, not only the log.
        QTRY_VERIFY(!FJanela->Status().isEmpty());
        QTRY_COMPARE(FJanela->Status().last(),
                     QString("Conexão de 127.0.0.1 recusada: não é o endereço do equipamento (127.0.0.2)."));
    }

    // An equipment address that does not resolve lets nobody in, and the station says it is not
    // ready.
    void HostQueNaoResolve_ninguemEntra()
    {
        // Names under .invalid are reserved never to resolve, so the result does not depend on the
        // network the test runs on.
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"host_automatizacao", "equipamento.invalid"}},
                           "id_linha_producao = 1");
        IniciarThread();
        // last() needs a list that is not empty. The status is checked before the intruder
        // connects, so it can only come from the failed lookup and not from a refused connection.
        QTRY_VERIFY(!FJanela->Status().isEmpty());
        QVERIFY2(FJanela->Status().last().contains("equipamento.invalid"), qPrintable(FJanela->Status().join('|')));
        VerificarIntrusoRecusado();
    }

    // The messages the link took before a stop are registered and answered before the thread
    // ends; what the equipment sends after the request stays unread.
    void Torfresma_paradaRespondeAsRecebidas_seguinteNaoLida()
    {
        MontarThread();
        QTcpSocket equipamento;
        equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
        QVERIFY(equipamento.waitForConnected(5000));
        // Three boxes in a single write with nothing between them: the link has to split them into
        // three messages, which the count of 3 in the slot confirms.
        equipamento.write((StringCaixa("12345", 1001, 2, "20500") + StringCaixa("12345", 9999, 2, "20500")
                           + StringCaixa("12345", 1002, 2, "20500")).toLatin1());
        TSlotEntrega& slot = FJanela->Slots().vRetornossServerAutomatizacao;
        PararComMensagensRecebidas(slot, 3, [&] {
            equipamento.write(StringCaixa("12345", 1003, 2, "20500").toLatin1());
            equipamento.flush();
        });
        const QString esperadas = "200: Transação OK" + Erro0004 + "200: Transação OK";
        QByteArray respostas;
        // The comma expression reads whatever has arrived on each poll and compares the text
        // gathered so far, since the three answers may come in pieces. They must be in the order
        // the boxes were sent.
        QTRY_COMPARE_WITH_TIMEOUT((respostas += equipamento.readAll(), QString::fromLatin1(respostas)), esperadas, 10000);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 2);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 3);
        // Box 1003 was sent after the request and would have been a good one, so an empty slot
        // together with two stored boxes shows that it was never taken.
        QCOMPARE(slot.Quantidade(), 0);
    }

    void Aplipack_paradaRegistraAsRecebidas_seguinteNaoLida()
    {
        QTcpServer equipamento;
        QVERIFY(TornarLinhaAplipack(equipamento));
        // Gives each pre-label the code the equipment will send: 1233566 + 1001 = 1234567, and
        // likewise 1234568 and 1234569 for the next two.
        for (const qint64 pre : {1001, 1002, 1003})
            FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"id_alfa", QString::number(1233566 + pre)}},
                               "id_pre_etiqueta = " + QString::number(pre));
        MontarThread();
        QTcpSocket* estacao = ConexaoDaEstacao(equipamento);
        QVERIFY(estacao);
        estacao->write("AB1234567X012345R02Y20.50AB1234568X012345R02Y20.50");
        estacao->flush();
        PararComMensagensRecebidas(FJanela->Slots().vRetornossClientAutomatizacao, 2, [&] {
            estacao->write("AB1234569X012345R02Y20.50");
            estacao->flush();
        });
        // The thread has ended by now, so the counts are final and need no polling. The third
        // message also has a valid pre-label, so reading it would have made these numbers 3.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 2);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica", "id_pre_etiqueta IN (1001, 1002)"), 2);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 2);
        QCOMPARE(FJanela->Slots().vRetornossClientAutomatizacao.Quantidade(), 0);
    }

    void Aplipack_mensagemViraCaixa()
    {
        QTcpServer equipamento;
        QVERIFY(TornarLinhaAplipack(equipamento));
        FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"id_alfa", "1234567"}}, "id_pre_etiqueta = 1001");
        IniciarThread();
        QTcpSocket* estacao = ConexaoDaEstacao(equipamento);
        QVERIFY(estacao);
        estacao->write("AB1234567X012345R02Y20.50");
        estacao->flush();
        QTRY_COMPARE_WITH_TIMEOUT(FPlanta->Contar("verto_pcp.lote_entrada"), 1, 20000);
        const QVariantMap pa = FPlanta->Consultar("SELECT string_plc, mensagem_erro FROM verto_pcp.producao_automatica");
        // Traced from the message: code 1234567 finds pre-label 1001, written as 0000001001;
        // product 012345 becomes 000012345; R02 is carried over as it stands after R1; and 20.50
        // becomes 20500 followed by "g".
        QCOMPARE(pa["string_plc"].toString(), QString("0000123450000001001R1R02%20500g"));
        estacao->write("AB NO LEIDO");
        estacao->flush();
        // A message that yields no box keeps its raw text in string_plc, which lets the test find
        // its row.
        QTRY_COMPARE_WITH_TIMEOUT(FPlanta->Contar("verto_pcp.producao_automatica", "string_plc = 'AB NO LEIDO'"), 1, 20000);
        QCOMPARE(FPlanta->Consultar("SELECT mensagem_erro FROM verto_pcp.producao_automatica WHERE string_plc = 'AB NO LEIDO'")["mensagem_erro"].toString(),
                 QString("ERROR_0023: Não leitura de pré-etiqueta na Aplipack"));
    }

    // Aplipack messages that do not make a box: each is refused with its error and its own text in
    // the audit row, the equipment gets no answer, and the next box is stored.
    void Aplipack_mensagensRecusadas()
    {
        QTcpServer equipamento;
        QVERIFY(TornarLinhaAplipack(equipamento));
        FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"id_alfa", "1234567"}}, "id_pre_etiqueta = 1001");
        FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"id_alfa", "7777777"}, {"id_linha_producao", 99}},
                           "id_pre_etiqueta = 1002");
        IniciarThread();
        QTcpSocket* estacao = ConexaoDaEstacao(equipamento);
        QVERIFY(estacao);
        const QString e0001 = "ERROR_0001: Não leitura de pré-etiqueta na balança";
        const QString e0002 = "ERROR_0002: Não leitura de peso na balança";
        // The weight cases cover a missing weight, a zero weight and letters. In the last case the
        // code is good and the product is letters, which again counts as a pre-label error.
        const struct {
            QString mensagem;
            QString erro;
        } casos[] = {
            {"AB", e0001},
            {"AB1234567X012345R02Y", e0002},
            {"AB1234567X012345R02Y00000", e0002},
            {"AB1234567X012345R02YAB.CD", e0002},
            {"AB7654321X012345R02Y20.50", "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"},
            {"AB7777777X012345R02Y20.50",
             "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"},
            {"AB1234567XABCDEFR02Y20.50", e0001},
        };
        for (const auto& caso : casos) {
            estacao->write(caso.mensagem.toLatin1());
            estacao->flush();
            const QString filtro = QString("string_plc = '%1'").arg(caso.mensagem);
            // Each message is waited for before the next is sent, because "AB" is also how the
            // others begin and could run together with the one after it. The texts all differ, so
            // each filter matches one row.
            QTRY_COMPARE_WITH_TIMEOUT(FPlanta->Contar("verto_pcp.producao_automatica", filtro), 1, 20000);
            QCOMPARE(FPlanta->Consultar("SELECT mensagem_erro FROM verto_pcp.producao_automatica WHERE " + filtro)["mensagem_erro"].toString(),
                     caso.erro);
        }
        // Uses the code that four of the refused messages carried, so this also shows that a
        // refusal does not use up the pre-label.
        estacao->write("AB1234567X012345R02Y20.50");
        estacao->flush();
        QTRY_COMPARE_WITH_TIMEOUT(FPlanta->Contar("verto_pcp.lote_entrada"), 1, 20000);
        // None of the eight messages was answered, neither the refused ones nor the stored one.
        QCOMPARE(estacao->bytesAvailable(), 0);
    }

    // The line "TODAS" of a user whose lines are all Aplipack lines reads the Aplipack equipment of
    // the window's current Aplipack line, whatever the supplier of the row chosen.
    void Todas_usaALinhaAplipack()
    {
        QTcpServer equipamento;
        QVERIFY(equipamento.listen(QHostAddress::LocalHost, 0));
        FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"id_alfa", "1234567"}}, "id_pre_etiqueta = 1001");
        FJanela->linha = {0, TPlantaTeste::Empresa, "TODAS", "Torfresma", 1};
        // The port is given through the window alone and not written to the line's row, so a
        // connection arriving at EQUIPAMENTO proves that the address came from LinhaAplipack().
        FJanela->aplipack = TEnderecoAutomatizacao{"127.0.0.1", equipamento.serverPort()};
        IniciarThread();
        QTcpSocket* estacao = ConexaoDaEstacao(equipamento);
        QVERIFY(estacao);
        estacao->write("AB1234567X012345R02Y20.50");
        estacao->flush();
        QTRY_COMPARE_WITH_TIMEOUT(FPlanta->Contar("verto_pcp.lote_entrada"), 1, 20000);
        QTcpSocket torfresma;
        torfresma.connectToHost(QHostAddress::LocalHost, FPorta);
        QVERIFY(!torfresma.waitForConnected(1000));
    }
};

// Supplies the application object that the sockets and the polling waits need for their events.
QTEST_MAIN(TTesteCicloLeitura)
#include "teste_ciclo_leitura.moc"
