// The station without its window, under a core application: start and stop with the signals a
// view follows, the end on a database error (stopped with its reason, or started again with the
// restart option), a set-up the database fails waiting for it, and the periodic replacement of the
// reading thread under one equipment connection; the lists a station is started from, and the
// station run without a display starting the line the host asked for, or saying why it cannot.
#include "codigo_saida.h"
#include "consultas_servidor.h"
#include "estacao.h"
#include "estacao_sem_tela.h"
#include "interface_operador.h"
#include "linhas_estacao.h"
#include "planta_teste.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

namespace {

const QString Pronto = "ERP Disponível - Aguardando Retorno...";
const QString Aguardando = "Aguardando a pesagem...";

// What the operator would have seen and read.
class TOperadorRegistros : public TInterfaceOperador {
public:
    QStringList avisos;
    QStringList registros;
    void Advertir(const QString& texto) override { avisos.append(texto); }
    void Registrar(const QString& texto) override { registros.append(texto); }
};

} // namespace

class TTesteEstacao : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<TEstacao> FEstacao;
    TOperadorRegistros* FOperador = nullptr;
    quint16 FPorta = 0;

    // Sends one message on EQUIPAMENTO and returns the station's answer (empty when none came).
    static QString Enviar(QTcpSocket& equipamento, const QString& mensagem)
    {
        equipamento.write(mensagem.toLatin1());
        QByteArray resposta;
        const bool respondeu =
            QTest::qWaitFor([&] { resposta += equipamento.readAll(); return !resposta.isEmpty(); }, 15000);
        return respondeu ? QString::fromLatin1(resposta) : QString();
    }

    QString Enviar(const QString& mensagem)
    {
        QTcpSocket equipamento;
        if (!QTest::qWaitFor([&] {
                equipamento.abort();
                equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
                return equipamento.waitForConnected(500);
            }, 20000))
            return {};
        return Enviar(equipamento, mensagem);
    }

    // The station of line 1, stopped, set up as the window sets it up.
    void CriarEstacao()
    {
        TLinhasEstacao linhas(TPlantaTeste::Conexao);
        linhas.Abrir();
        const QList<TItemLinha> itens = linhas.Itens();
        QCOMPARE(itens.size(), 2);
        const int indice = itens[0].descricao == "TODAS" ? 1 : 0;
        QCOMPARE(itens[1 - indice].descricao, QString("TODAS"));
        QCOMPARE(itens[indice].idLinha, double(TPlantaTeste::Linha));
        FEstacao = std::make_unique<TEstacao>(TPlantaTeste::Conexao);
        const TLinhaSelecionada linha = linhas.Linha(indice);
        QCOMPARE(linha.idLinhaProducao, double(TPlantaTeste::Linha));
        QCOMPARE(linha.fornecedorEsteiraAutomat, QString("Torfresma"));
        FEstacao->DefinirLinha(linha);
        FEstacao->DefinirProcesso(linhas.Processo(linha.idLinhaProducao));
        FEstacao->DefinirNomeEstacao(NomeTerminal());
        FEstacao->DefinirPortaImpressora(linhas.PortaImpressora(NomeTerminal(), linha.codigoEmpresa));
        QCOMPARE(FEstacao->PortaImpressora(), QString("/dev/null"));
    }

    void Iniciar()
    {
        FEstacao->AlternarExecucao();
        QVERIFY(FEstacao->Executando());
        QTRY_COMPARE_WITH_TIMEOUT(FEstacao->Status(), Pronto, 20000);
    }

private slots:
    void init()
    {
        auto operador = std::make_unique<TOperadorRegistros>();
        FOperador = operador.get();
        DefinirInterfaceOperador(std::move(operador));
        FPlanta = std::make_unique<TPlantaTeste>();
        FPorta = PortaLivre();
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"port_automatizacao", FPorta}, {"host_automatizacao", "127.0.0.1"}},
                           "id_linha_producao = 1");
        FPlanta->DefinirPortaImpressora("/dev/null");
        CriarEstacao();
    }

    void cleanup()
    {
        FEstacao.reset();
        FPlanta.reset();
        DefinirInterfaceOperador(nullptr);
    }

    // A view sees the station start, its statuses in order, the grid fall behind after a box, the
    // log lines as they are written, and the stop; the operator's output reads the same statuses.
    void IniciarEParar_sinaisDaExecucao()
    {
        QSignalSpy execucao(FEstacao.get(), &TEstacao::ExecucaoAlterada);
        QSignalSpy status(FEstacao.get(), &TEstacao::StatusAlterado);
        QSignalSpy grade(FEstacao.get(), &TEstacao::GradeDesatualizada);
        QSignalSpy log(FEstacao.get(), &TEstacao::LinhaMonitoramento);
        FEstacao->DefinirMonitorar(true);
        Iniciar();
        QCOMPARE(execucao.size(), 1);
        QCOMPARE(execucao[0][0].toBool(), true);
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("200: Transação OK"));
        QTRY_VERIFY(!grade.isEmpty());
        FEstacao->AlternarExecucao();
        QVERIFY(!FEstacao->Executando());
        QTRY_VERIFY_WITH_TIMEOUT(!FEstacao->ThreadViva(), 20000);
        QTRY_COMPARE(FEstacao->Status(), QString("Parado"));
        QCOMPARE(execucao.size(), 2);
        QCOMPARE(execucao[1][0].toBool(), false);
        QStringList textos;
        for (const QList<QVariant>& sinal : status)
            textos.append(sinal[0].toString());
        QCOMPARE(textos.first(), Aguardando);
        QVERIFY(textos.indexOf(Pronto) > 0);
        QCOMPARE(textos.last(), QString("Parado"));
        QStringList linhas;
        for (const QList<QVariant>& sinal : log)
            linhas.append(sinal[0].toString());
        QCOMPARE(FOperador->registros.size(), textos.size() + linhas.size());
        for (const QString& texto : textos + linhas)
            QVERIFY2(FOperador->registros.contains(texto), qPrintable(texto));
        // The reading thread empties the log now and then: it holds the newest lines.
        QVERIFY(!FEstacao->LinhasMonitoramento().isEmpty());
        QVERIFY(linhas.join('\n').endsWith(FEstacao->LinhasMonitoramento().join('\n')));
        QVERIFY(linhas.join('\n').contains("Finalizando Processo"));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QCOMPARE(FOperador->avisos, QStringList());
    }

    // Without "Monitorar" no line is kept; turning it on starts an empty log.
    void Monitorar_somenteLigado()
    {
        QSignalSpy limpo(FEstacao.get(), &TEstacao::MonitoramentoLimpo);
        FEstacao->Monitoragem("antes");
        QVERIFY(FEstacao->LinhasMonitoramento().isEmpty());
        FEstacao->DefinirMonitorar(true);
        QCOMPARE(limpo.size(), 1);
        FEstacao->Monitoragem("depois");
        QCOMPARE(FEstacao->LinhasMonitoramento().size(), 1);
        QVERIFY(FEstacao->LinhasMonitoramento().first().endsWith(": depois"));
        FEstacao->DefinirMonitorar(false);
        FEstacao->Monitoragem("fora");
        QCOMPARE(FEstacao->LinhasMonitoramento().size(), 1);
    }

    void ErroDoBancoNaCaixa_data()
    {
        QTest::addColumn<bool>("reiniciar");
        QTest::newRow("para a estação") << false;
        QTest::newRow("reinicia a estação") << true;
    }

    // A box the database fails is answered with the error; the station stops with the reason, or
    // starts again by itself with the restart option and takes the next box.
    void ErroDoBancoNaCaixa()
    {
        QFETCH(bool, reiniciar);
        FEstacao->DefinirReiniciar(reiniciar);
        QSignalSpy execucao(FEstacao.get(), &TEstacao::ExecucaoAlterada);
        Iniciar();
        FPlanta->FalharAuditoriaDeSucesso(true);
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("400: ERROR_9999: Erro geral"));
        FPlanta->FalharAuditoriaDeSucesso(false);
        if (!reiniciar) {
            QTRY_VERIFY_WITH_TIMEOUT(FEstacao->Status().startsWith("Parado: "), 20000);
            QVERIFY2(FEstacao->Status().contains("falha injetada"), qPrintable(FEstacao->Status()));
            QVERIFY(!FEstacao->Executando());
            QCOMPARE(execucao.size(), 2);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(execucao.size() >= 3, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(FEstacao->Status(), Pronto, 20000);
        QVERIFY(FEstacao->Executando());
        QCOMPARE(Enviar(StringCaixa("12345", 1002, 2, "20500")), QString("200: Transação OK"));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    void FalhaDoBancoAoIniciar_data()
    {
        QTest::addColumn<bool>("reiniciar");
        QTest::newRow("fica parada") << false;
        QTest::newRow("espera o banco") << true;
    }

    // A set-up the database fails leaves the station stopped with the warning, or, with the restart
    // option, waiting for the database and starting once it is sound.
    void FalhaDoBancoAoIniciar()
    {
        QFETCH(bool, reiniciar);
        FEstacao->DefinirReiniciar(reiniciar);
        FPlanta->ExecutarDireto("ALTER TABLE verto_pcp.parametros RENAME TO parametros_fora");
        FEstacao->AlternarExecucao();
        QVERIFY(!FEstacao->Executando());
        QCOMPARE(FEstacao->ReinicioPendente(), reiniciar);
        QVERIFY2(FEstacao->Status().startsWith(reiniciar ? "Reiniciando: " : "Parado: "), qPrintable(FEstacao->Status()));
        QCOMPARE(FOperador->avisos.size(), reiniciar ? 0 : 1);
        FPlanta->ExecutarDireto("ALTER TABLE verto_pcp.parametros_fora RENAME TO parametros");
        if (!reiniciar) {
            QTest::qWait(1500);
            QVERIFY(!FEstacao->Executando());
            FEstacao->AlternarExecucao();
        }
        QTRY_COMPARE_WITH_TIMEOUT(FEstacao->Status(), Pronto, 20000);
        QVERIFY(FEstacao->Executando());
        QVERIFY(!FEstacao->ReinicioPendente());
    }

    // The reading thread is replaced under one equipment connection, box after box, and every box
    // gets its answer.
    void ReinicioPeriodico_trocaAThreadSemPerderCaixas()
    {
        QSignalSpy status(FEstacao.get(), &TEstacao::StatusAlterado);
        FEstacao->DefinirIntervaloReinicio(300);
        Iniciar();
        QTcpSocket equipamento;
        equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
        QVERIFY(equipamento.waitForConnected(5000));
        for (int preEtiqueta = 1001; preEtiqueta <= 1006; ++preEtiqueta) {
            QCOMPARE(Enviar(equipamento, StringCaixa("12345", preEtiqueta, 2, "20500")), QString("200: Transação OK"));
            QTest::qWait(150);
        }
        // Each new thread starts waiting for the weighing.
        QVERIFY(std::count_if(status.begin(), status.end(),
                              [](const QList<QVariant>& sinal) { return sinal[0].toString() == Aguardando; })
                >= 3);
        QVERIFY(FEstacao->Executando());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 6);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 6);
    }

    // A station closed while its replacement keeps coming round closes: a replacement due while
    // it waits for the box in hand starts no thread that nobody would stop.
    void Encerrar_comSubstituicaoEmCurso_terminaSemNovaThread()
    {
        for (int vez = 0; vez < 5; ++vez) {
            if (vez > 0)
                CriarEstacao();
            Iniciar();
            FEstacao->DefinirIntervaloReinicio(20);
            QCOMPARE(Enviar(StringCaixa("12345", 1001 + vez, 2, "20500")), QString("200: Transação OK"));
            FEstacao.reset();
        }
    }

    void SemTela_inicioPedido_data()
    {
        QTest::addColumn<QString>("linha");
        QTest::addColumn<bool>("inicia");
        QTest::newRow("linha da planta") << "1" << true;
        QTest::newRow("linha inexistente") << "77" << false;
    }

    // The line asked for starts and answers boxes; one that is not the user's is said, and the run
    // ends with exit status 2.
    void SemTela_inicioPedido()
    {
        QFETCH(QString, linha);
        QFETCH(bool, inicia);
        FEstacao.reset();
        TEstacaoSemTela semTela(TPlantaTeste::Conexao, {linha, {}, true, true, false});
        QSignalSpy encerrada(&semTela, &TEstacaoSemTela::Encerrada);
        semTela.Abrir();
        if (!inicia) {
            QTRY_COMPARE(encerrada.size(), 1);
            QCOMPARE(FOperador->avisos,
                     QStringList({"Linha de produção 77 não encontrada: ela não existe, não está ativa, não usa a "
                                  "esteira automatizada ou não é permitida ao usuário "
                                      + FPlanta->Usuario().trimmed() + ".",
                                  "A estação não pode ser iniciada: nenhuma linha de produção está selecionada."}));
            QCOMPARE(QCoreApplication::instance()->property(PropriedadeCodigoSaida).toInt(), 2);
            QCOMPARE(semTela.Estacao().Status(),
                     "Parado: nenhuma linha de produção está selecionada.");
            QCoreApplication::instance()->setProperty(PropriedadeCodigoSaida, QVariant());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(semTela.Estacao().Status(), Pronto, 20000);
        QVERIFY(FOperador->registros.contains("Aguardando iniciar o processo..."));
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("200: Transação OK"));
        QVERIFY(!semTela.Estacao().LinhasMonitoramento().isEmpty());
        QCOMPARE(FOperador->avisos, QStringList());
        QCOMPARE(encerrada.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TTesteEstacao)
#include "teste_estacao.moc"
