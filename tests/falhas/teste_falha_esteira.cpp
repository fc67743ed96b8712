// The conveyor as a busy or unlucky plant drives it, against one station with its default
// settings: many senders at once, boxes pipelined on one connection or together in one write, a
// box split over writes or sent slowly, STX/ETX and CR/LF framing, a resent box, malformed fields
// of every kind, a sender gone before its answer, and a listening port busy at start. Every
// message gets exactly one answer, in order, on its own connection.
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString Ok = "200: Transação OK";
const QString Usada = "400: ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)";
const QString SemCaixa = "400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)";
const QString SemPreEtiqueta = "400: ERROR_0001: Não leitura de pré-etiqueta na balança";
const QString SemPeso = "400: ERROR_0002: Não leitura de peso na balança";
const QString SemPecas = "400: ERROR_0010: Não leitura de quantidade de peças";
constexpr int Espera = 20000;

QByteArray Caixa(qint64 preEtiqueta)
{
    return StringCaixa("12345", preEtiqueta, 2, "20500").toLatin1();
}

} // namespace

class TTesteFalhaEsteira : public QObject {
    Q_OBJECT

    std::unique_ptr<TPlantaEmOperacao> FOperacao;
    // The station that takes the place of the first one (busy port test).
    std::unique_ptr<TEstacaoTeste> FSubstituta;
    TPlantaDemo* FPlanta = nullptr;
    TEstacaoTeste* FEstacao = nullptr;
    TRespostas FRespostas;

    // Keeps the answers of the boxes of pre-labels PREETIQUETAS for the final check.
    void Guardar(const QList<qint64>& preEtiquetas, const QStringList& respostas)
    {
        for (qsizetype i = 0; i < preEtiquetas.size() && i < respostas.size(); ++i)
            FRespostas[preEtiquetas[i]].append(respostas[i]);
    }

private slots:
    void initTestCase()
    {
        FOperacao = std::make_unique<TPlantaEmOperacao>();
        FPlanta = &FOperacao->planta;
        FEstacao = &FOperacao->estacao;
    }

    void cleanupTestCase()
    {
        QVERIFY2(FEstacao->Rodando(), qPrintable(FEstacao->Saida()));
        QVERIFY2(!FEstacao->Saida().contains("Processo de leitura interrompido"), qPrintable(FEstacao->Saida()));
        FPlanta->banco.Abrir(ConexaoTeste);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, FRespostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(FEstacao->Encerrar());
    }

    void VinteRemetentesAoMesmoTempo()
    {
        std::vector<std::unique_ptr<TEsteiraCrua>> esteiras;
        for (int i = 0; i < 20; ++i) {
            esteiras.push_back(std::make_unique<TEsteiraCrua>(FPlanta->portaEsteira));
            QVERIFY(esteiras.back()->Conectar());
        }
        for (int i = 0; i < 20; ++i)
            esteiras[i]->Escrever(Caixa(1001 + i));
        for (int i = 0; i < 20; ++i) {
            const QStringList respostas = esteiras[i]->Respostas(1, Espera);
            QCOMPARE(respostas, QStringList({Ok}));
            Guardar({1001 + i}, respostas);
        }
    }

    // A refused box in the middle shows that the answers keep the order of the boxes.
    void CincoCaixasSeguidasNaMesmaConexao()
    {
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        const QList<qint64> preEtiquetas{1101, 1102, 99999, 1103, 1104};
        for (const qint64 pre : preEtiquetas) {
            esteira.Escrever(Caixa(pre));
            QTest::qWait(10);
        }
        const QStringList respostas = esteira.Respostas(5, Espera);
        QCOMPARE(respostas, QStringList({Ok, Ok, SemCaixa, Ok, Ok}));
        Guardar(preEtiquetas, respostas);
    }

    void DuasCaixasNumaEscrita()
    {
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        esteira.Escrever(Caixa(1201) + Caixa(1202));
        const QStringList respostas = esteira.Respostas(2, Espera);
        QCOMPARE(respostas, QStringList({Ok, Ok}));
        Guardar({1201, 1202}, respostas);
    }

    void CaixaPartidaERemetenteLento()
    {
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        const QByteArray partida = Caixa(1301);
        esteira.Escrever(partida.left(12));
        QTest::qWait(400);
        esteira.Escrever(partida.mid(12));
        for (const char c : Caixa(1302)) {
            esteira.Escrever(QByteArray(1, c));
            QTest::qWait(40);
        }
        const QStringList respostas = esteira.Respostas(2, Espera);
        QCOMPARE(respostas, QStringList({Ok, Ok}));
        Guardar({1301, 1302}, respostas);
    }

    void MoldurasSTXETXeCRLF()
    {
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        esteira.Escrever("\x02" + Caixa(1401) + "\x03" + "\x02" + Caixa(1402) + "\x03");
        esteira.Escrever(Caixa(1403) + "\r\n" + Caixa(1404) + "\r\n");
        const QStringList respostas = esteira.Respostas(4, Espera);
        QCOMPARE(respostas, QStringList({Ok, Ok, Ok, Ok}));
        Guardar({1401, 1402, 1403, 1404}, respostas);
    }

    // A conveyor that lost the answer sends the box again: it is answered again.
    void ReenvioDaMesmaCaixa()
    {
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        esteira.Escrever(Caixa(1501));
        QCOMPARE(esteira.Respostas(1, Espera), QStringList({Ok}));
        esteira.Escrever(Caixa(1501));
        const QStringList respostas = esteira.Respostas(2, Espera);
        QCOMPARE(respostas, QStringList({Ok, Usada}));
        FRespostas[1501] += respostas;
    }

    void CamposMalformados_seguidosDeCaixaBoa_data()
    {
        QTest::addColumn<QByteArray>("mensagem");
        QTest::addColumn<QString>("resposta");
        QTest::newRow("produto com letras") << QByteArray("0000ABC450000001601R1002%20500g") << SemPreEtiqueta;
        QTest::newRow("pré-etiqueta com letras") << QByteArray("00001234500000016A2R1002%20500g") << SemPreEtiqueta;
        QTest::newRow("peças com letras") << QByteArray("0000123450000001603R10X2%20500g") << SemPecas;
        QTest::newRow("peso com letras") << QByteArray("0000123450000001604R1002%20X00g") << SemPeso;
        QTest::newRow("peso negativo") << QByteArray("0000123450000001605R1002%-20500g") << SemPeso;
        QTest::newRow("letra Latin-1 no produto") << QByteArray("0000123\xE3" "50000001606R1002%20500g") << SemPreEtiqueta;
        QTest::newRow("letra UTF-8 no produto") << QByteArray("000012\xC3\xA3" "50000001607R1002%20500g") << SemPreEtiqueta;
        QTest::newRow("NUL no início e no meio") << QByteArray("\0" "000012345000000\0" "608R1002%20500g", 32) << SemPreEtiqueta;
        QTest::newRow("sem peso até o fim da linha") << QByteArray("0000123450000001609R1002%\r\n") << SemPeso;
    }

    void CamposMalformados_seguidosDeCaixaBoa()
    {
        QFETCH(QByteArray, mensagem);
        QFETCH(QString, resposta);
        static qint64 boa = 1700;
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        esteira.Escrever(mensagem);
        esteira.Escrever(Caixa(++boa));
        const QStringList respostas = esteira.Respostas(2, Espera);
        QCOMPARE(respostas, QStringList({resposta, Ok}));
        Guardar({boa}, {Ok});
        QVERIFY(FEstacao->Rodando());
    }

    // The box is stored; its answer has nowhere to go and is logged; the station goes on.
    void RemetenteSaiAntesDaResposta()
    {
        TEsteiraCrua saiu(FPlanta->portaEsteira);
        QVERIFY(saiu.Conectar());
        saiu.Escrever(Caixa(1801));
        saiu.Fechar();
        QVERIFY2(FEstacao->Aguardar("Resposta não entregue", Espera), qPrintable(FEstacao->Saida()));
        TEsteiraCrua seguinte(FPlanta->portaEsteira);
        QVERIFY(seguinte.Conectar());
        seguinte.Escrever(Caixa(1802));
        QCOMPARE(seguinte.Respostas(1, Espera), QStringList({Ok}));
        Guardar({1802}, {Ok});
        FPlanta->banco.Abrir(ConexaoTeste);
        TQuery auditoria(ConexaoTeste, "SELECT COUNT(*) AS n FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = 1801");
        auditoria.Open();
        QCOMPARE(auditoria.FieldByName("n").AsInteger(), qint64(1));
        TConexao::Fechar(ConexaoTeste);
    }

    // A second station on the same port finds it busy: it says so, never that it is ready, and
    // opens the port once the first one has gone.
    void PortaOcupadaNoInicio_abreQuandoLivre()
    {
        TEstacaoTeste segunda(FPlanta->ini);
        const QString fechada = QString("Porta %1 da automação não está aberta: a porta já está em uso por outro programa.")
                                    .arg(FPlanta->portaEsteira);
        QVERIFY2(segunda.Aguardar(fechada, Espera), qPrintable(segunda.Saida()));
        const QString aviso = QString("Não foi possível abrir a porta de comunicação \"%1\": a porta já está em uso por "
                                      "outro programa.").arg(FPlanta->portaEsteira);
        QVERIFY2(segunda.Aguardar(aviso, Espera), qPrintable(segunda.Saida()));
        QVERIFY(!segunda.Saida().contains("Aguardando Retorno..."));
        QVERIFY(FEstacao->Encerrar());
        QVERIFY2(segunda.AguardarPronta(Espera), qPrintable(segunda.Saida()));
        TEsteiraCrua esteira(FPlanta->portaEsteira);
        QVERIFY(esteira.Conectar());
        esteira.Escrever(Caixa(1901));
        QCOMPARE(esteira.Respostas(1, Espera), QStringList({Ok}));
        Guardar({1901}, {Ok});
        FSubstituta = std::make_unique<TEstacaoTeste>(FPlanta->ini);
        FEstacao = FSubstituta.get();
        QVERIFY(segunda.Encerrar());
        QVERIFY(FEstacao->AguardarPronta(Espera));
    }
};

QTEST_MAIN(TTesteFalhaEsteira)
#include "teste_falha_esteira.moc"
