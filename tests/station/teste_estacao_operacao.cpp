// The station window running its reading thread for real: boxes sent over loopback are answered
// and appear in the grid, also refusals of another line's pre-label or of none; F10 held down,
// the stop button, the end on a database error (stopped with its reason, or started again with the
// restart option), the periodic replacement of the thread, a listening port that is busy at start,
// and the operator's close while it runs.
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "modelo_grade.h"
#include "planta_teste.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>

namespace {

const QString Pronto = "ERP Disponível - Aguardando Retorno...";

// The warnings the operator would have seen.
class TOperadorAvisos : public TInterfaceOperador {
public:
    explicit TOperadorAvisos(QStringList& avisos) : FAvisos(avisos) {}
    void Advertir(const QString& texto) override { FAvisos.append(texto); }
    void Registrar(const QString&) override {}

private:
    QStringList& FAvisos;
};

} // namespace

class TTesteEstacaoOperacao : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<TF_ProducaoAutomatizada> FJanela;
    quint16 FPorta = 0;

    // Sends one message and returns the station's answer (empty when none came in ESPERA ms).
    QString Enviar(const QString& mensagem, int espera = 15000)
    {
        QTcpSocket equipamento;
        if (!QTest::qWaitFor([&] {
                equipamento.abort();
                equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
                return equipamento.waitForConnected(500);
            }, 20000))
            return {};
        equipamento.write(mensagem.toLatin1());
        QByteArray resposta;
        const bool respondeu =
            QTest::qWaitFor([&] { resposta += equipamento.readAll(); return !resposta.isEmpty(); }, espera);
        return respondeu ? QString::fromLatin1(resposta) : QString();
    }

    int LinhasGrade() const { return FJanela->findChild<QTableView*>("cxGrid1")->model()->rowCount(); }

private slots:
    void init()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        FPorta = PortaLivre();
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"port_automatizacao", FPorta}, {"host_automatizacao", "127.0.0.1"}},
                           "id_linha_producao = 1");
        FPlanta->DefinirPortaImpressora("/dev/null");
        FJanela = std::make_unique<TF_ProducaoAutomatizada>(TPlantaTeste::Conexao);
        FJanela->DefinirPreSelecao({"1", FPlanta->Hoje().date(), false});
        FJanela->show();
        QTRY_VERIFY(FJanela->Status() == "Aguardando iniciar o processo...");
    }

    void cleanup()
    {
        FJanela.reset();
        FPlanta.reset();
    }

    void CaixaNaGradeEParada()
    {
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("200: Transação OK"));
        QTRY_COMPARE_WITH_TIMEOUT(LinhasGrade(), 1, 10000);
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), QString("Parado"), 20000);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    // The operator's close of a running station (the window manager may offer it) is refused with
    // the reason, and the station goes on answering.
    void FecharEmExecucao_avisaEContinua()
    {
        QStringList avisos;
        DefinirInterfaceOperador(std::make_unique<TOperadorAvisos>(avisos));
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        QCloseEvent fechar;
        QSpontaneKeyEvent::setSpontaneous(&fechar);
        qApp->notify(FJanela.get(), &fechar);
        const bool aceito = fechar.isAccepted();
        DefinirInterfaceOperador({});
        QVERIFY(!aceito);
        QVERIFY(FJanela->isVisible());
        QCOMPARE(avisos, QStringList({"A estação está em execução: clique em Parar (F10) antes de fechar a janela."}));
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("200: Transação OK"));
    }

    // A pre-label of another line and one that does not exist are refused by this station: its
    // grid shows both refusals, though their rows carry the other line and no line.
    void RecusasDeOutraLinhaESemPreEtiqueta_naGradeDaEstacao()
    {
        FPlanta->Inserir("verto_pcp.linha_producao",
                         {{"id_linha_producao", 2}, {"codigo_empresa", TPlantaTeste::Empresa},
                          {"descricao", "LINHA DOIS"}, {"ativa", 1}, {"utiliza_esteira_automatizada", 1},
                          {"fornecedor_esteira_automat", "Torfresma"}, {"tipo_processo", "D"},
                          {"imprime_etiqueta_erro", 0}, {"permite_selecionar_op", 0}, {"timeout_pesagem", 7000}});
        FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", 2001}, {"id_alfa", "2001"},
                                                    {"id_linha_producao", 2}, {"amostra", "N"}});
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        const QStringList respostas{Enviar(StringCaixa("12345", 2001, 2, "20500")),
                                    Enviar(StringCaixa("12345", 99999, 2, "20500"))};
        QCOMPARE(respostas, QStringList({"400: ERROR_0006: Código sem ordem de produção",
                                         "400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"}));
        QTRY_COMPARE_WITH_TIMEOUT(LinhasGrade(), 2, 10000);
        const QAbstractItemModel* grade = FJanela->findChild<QTableView*>("cxGrid1")->model();
        const int mensagem = TModeloGrade::Coluna("Mensagem");
        QCOMPARE(grade->index(0, mensagem).data().toString(), respostas[1].mid(5));
        QCOMPARE(grade->index(1, mensagem).data().toString(), respostas[0].mid(5));
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica", "id_linha_producao = 2"), 1);
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), QString("Parado"), 20000);
    }

    // F10 starts and stops a station that can run; held down, its repeats change nothing.
    void F10_iniciaEParaUmaVezPorToque()
    {
        auto* botao = FJanela->findChild<QPushButton*>("btnInicio");
        const auto f10 = [&](bool repeticao) {
            QKeyEvent evento(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier, QString(), repeticao);
            QApplication::sendEvent(botao, &evento);
        };
        f10(false);
        QCOMPARE(botao->text(), QString("Parar"));
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        for (int i = 0; i < 5; ++i) {
            f10(true);
            QCOMPARE(botao->text(), QString("Parar"));
        }
        QCOMPARE(botao->text(), QString("Parar"));
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("200: Transação OK"));
        f10(false);
        QCOMPARE(botao->text(), QString("Iniciar"));
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), QString("Parado"), 20000);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    void ErroInesperado_data()
    {
        QTest::addColumn<bool>("reiniciar");
        QTest::newRow("para a estação") << false;
        QTest::newRow("reinicia a estação") << true;
    }

    void ErroInesperado()
    {
        QFETCH(bool, reiniciar);
        FJanela->findChild<QCheckBox*>("cbReiniciaThread")->setChecked(reiniciar);
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        FPlanta->FalharAuditoriaDeSucesso(true);
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("400: ERROR_9999: Erro geral"));
        FPlanta->FalharAuditoriaDeSucesso(false);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        if (!reiniciar) {
            QTRY_VERIFY_WITH_TIMEOUT(FJanela->Status().startsWith("Parado: "), 20000);
            QVERIFY2(FJanela->Status().contains("falha injetada"), qPrintable(FJanela->Status()));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        QCOMPARE(Enviar(StringCaixa("12345", 1002, 2, "20500")), QString("200: Transação OK"));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    // A database error while the start click sets the station up is shown; the station stays
    // stopped, and starts once the database is sound again.
    void FalhaDoBancoAoIniciar_avisaEFicaParada()
    {
        FPlanta->ExecutarDireto("ALTER TABLE verto_pcp.parametros RENAME TO parametros_fora");
        FJanela->btnInicioClick();
        QVERIFY2(FJanela->Status().startsWith("Parado: "), qPrintable(FJanela->Status()));
        QCOMPARE(FJanela->findChild<QPushButton*>("btnInicio")->text(), QString("Iniciar"));
        FPlanta->ExecutarDireto("ALTER TABLE verto_pcp.parametros_fora RENAME TO parametros");
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
    }

    // The station never says it is ready while its port is not open, and opens it once it is free.
    void PortaOcupada_tentaDeNovoEAbreQuandoLivre()
    {
        QTcpServer ocupante;
        QVERIFY(ocupante.listen(QHostAddress::Any, FPorta));
        FJanela->btnInicioClick();
        QTRY_VERIFY_WITH_TIMEOUT(FJanela->Status().startsWith(QString("Porta %1 da automação não está aberta").arg(FPorta)),
                                 20000);
        QTest::qWait(1000);
        QVERIFY(FJanela->Status() != Pronto);
        ocupante.close();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        QCOMPARE(Enviar(StringCaixa("12345", 1001, 2, "20500")), QString("200: Transação OK"));
    }

    void ReinicioPeriodico_trocaAThreadSemPerderCaixasNemAConexao()
    {
        FJanela->DefinirIntervaloReinicio(400);
        FJanela->btnInicioClick();
        QTRY_COMPARE_WITH_TIMEOUT(FJanela->Status(), Pronto, 20000);
        // The equipment keeps one connection while the thread is replaced under it, box after box.
        QTcpSocket equipamento;
        equipamento.connectToHost(QHostAddress::LocalHost, FPorta);
        QVERIFY(equipamento.waitForConnected(5000));
        for (int preEtiqueta = 1001; preEtiqueta <= 1008; ++preEtiqueta) {
            equipamento.write(StringCaixa("12345", preEtiqueta, 2, "20500").toLatin1());
            QByteArray resposta;
            QVERIFY(QTest::qWaitFor([&] { resposta += equipamento.readAll(); return !resposta.isEmpty(); }, 15000));
            QCOMPARE(QString::fromLatin1(resposta), QString("200: Transação OK"));
            QTest::qWait(150);
        }
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 8);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 8);
    }
};

QTEST_MAIN(TTesteEstacaoOperacao)
#include "teste_estacao_operacao.moc"
