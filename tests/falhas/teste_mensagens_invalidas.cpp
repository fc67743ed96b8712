// A storm of malformed conveyor messages on a station with its default settings: it does not
// crash, stores no part of a box, and still stores the next good box. The test plays the conveyor
// itself on a plain TCP socket, since the simulator only sends well-formed boxes. A pre-label of
// another line or none is refused with a label of the line that read it.
#include "estacao_falhas.h"

#include "query.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QByteArray CaixaBoa = "0000123450000001001R1002%20500g";

QByteArray BytesAleatorios(QRandomGenerator& gerador, int tamanho)
{
    QByteArray bytes(tamanho, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(gerador.bounded(256));
    return bytes;
}

// Malformed messages.
QList<QByteArray> Tempestade()
{
    QRandomGenerator gerador(20261215);
    QList<QByteArray> mensagens{
        BytesAleatorios(gerador, 31),
        BytesAleatorios(gerador, 200),
        QByteArray("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 31),
        "1",
        "000012345",
        "0000123450000001002",
        "0000123450000001002R1002%",
        "ABCDEFGHI0000001002R1002%20500g",
        "000012345000000A002R1002%20500g",
        "0000123450000001002R10XX%20500g",
        "0000123450000001002R1002%20X00g",
        "0000123450000001002R1002%-20500g",
        "0000123450000001002R1002%99999999999999999999g",
        QByteArray(65536, '9'),
        BytesAleatorios(gerador, 65536),
        QByteArray(65536, 'A'),
    };
    return mensagens;
}

int Contar(const QString& conexao, const QString& tabela)
{
    TQuery q(conexao, "SELECT COUNT(*) AS n FROM " + tabela);
    q.Open();
    return static_cast<int>(q.FieldByName("n").AsInteger());
}

} // namespace

class TTesteMensagensInvalidas : public QObject {
    Q_OBJECT

private slots:
    void Tempestade_semQuedaNemCaixaParcial_eAProximaBoaEGravada()
    {
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        TEstacaoTeste& estacao = operacao.estacao;
        TEsteiraCrua esteira(planta.portaEsteira);
        for (const QByteArray& mensagem : Tempestade()) {
            const QByteArray resposta = esteira.Enviar(mensagem, 3000);
            QVERIFY2(!resposta.contains("200"), (mensagem.left(80) + " => " + resposta.left(200)).constData());
            QVERIFY2(estacao.Rodando(), qPrintable(estacao.Saida()));
        }
        planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(Contar(ConexaoTeste, "verto_pcp.lote_entrada"), 0);

        QByteArray resposta;
        const QDeadlineTimer limite(30000);
        while (!resposta.contains("200: Transa") && !limite.hasExpired())
            resposta += esteira.Enviar(CaixaBoa, 3000);
        QVERIFY2(resposta.contains("200: Transa"), resposta.left(200).constData());
        QCOMPARE(Contar(ConexaoTeste, "verto_pcp.lote_entrada"), 1);
        const QStringList falhas =
            VerificarInvariante(ConexaoTeste, {{1001, {"200: Transação OK"}}});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }

    // A field with a blank, a sign, a decimal point or a comma is not read as a number: the box
    // is refused with that field's error, never stored with a guessed value.
    void CamposQueNaoSaoDigitos_recusadosPeloErroDoCampo()
    {
        const QList<std::pair<QByteArray, QString>> casos{
            {"0000123450000001002R1002%20500.7g", "ERROR_0002"},
            {"0000123450000001003R1002% 20500g", "ERROR_0002"},
            {"0000123450000001004R1002%20,500g", "ERROR_0002"},
            {"0000123450000001005R1002%+20500g", "ERROR_0002"},
            {" 000123450000001006R1002%20500g", "ERROR_0001"},
            {"000012345+000001007R1002%20500g", "ERROR_0001"},
            {"0000123450000001008R10+2%20500g", "ERROR_0010"},
            {"0000123450000001009R10 2%20500g", "ERROR_0010"},
        };
        TPlantaEmOperacao operacao;
        TEsteiraCrua esteira(operacao.planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        TRespostas respostas;
        for (const auto& [caixa, erro] : casos) {
            const QByteArray resposta = esteira.Enviar(caixa, 10000);
            QVERIFY2(resposta.startsWith("400: " + erro.toLatin1()), (caixa + " => " + resposta).constData());
            respostas[PreEtiquetaDaCaixa(QString::fromLatin1(caixa))].append(QString::fromLatin1(resposta));
        }
        const QByteArray boa = "0000123450000001010R1002%20500g";
        QVERIFY(esteira.Enviar(boa, 10000).startsWith("200: Transa"));
        respostas[1010].append("200: Transação OK");
        operacao.planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(Contar(ConexaoTeste, "verto_pcp.lote_entrada"), 1);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }

    // A pre-label of another line and one that does not exist are refused on the line that read
    // them: each refused-box label names that line, and the other line's beside it.
    void PreEtiquetaDeOutraLinhaEDesconhecida_etiquetaComALinhaQueLeu()
    {
        const QList<std::pair<qint64, QString>> casos{
            {30099, "LINHA 1 - TORFRESMA (PRÉ-ETIQUETA DA LINHA 3 - ASUAN) - "},
            {99999, "LINHA 1 - TORFRESMA - "},
        };
        TPlantaEmOperacao operacao;
        TEsteiraCrua esteira(operacao.planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        TRespostas respostas;
        for (const auto& [preEtiqueta, linha] : casos) {
            const QByteArray resposta = esteira.Enviar(StringCaixa("12345", preEtiqueta, 2, "20500").toLatin1(), 10000);
            QVERIFY2(resposta.startsWith("400: ERROR_"), resposta.constData());
            respostas[preEtiqueta].append(QString::fromLatin1(resposta));
        }
        const QDir pasta(operacao.planta.pasta.filePath("etiquetas"));
        QTRY_COMPARE_WITH_TIMEOUT(pasta.entryList({"*.zpl"}, QDir::Files).size(), casos.size(), 20000);
        QStringList etiquetas;
        for (const QString& arquivo : pasta.entryList({"*.zpl"}, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(arquivo));
            QVERIFY(f.open(QIODevice::ReadOnly));
            etiquetas.append(QString::fromUtf8(f.readAll()));
        }
        for (qsizetype i = 0; i < casos.size(); ++i)
            QVERIFY2(etiquetas[i].contains("^FD" + casos[i].second), qPrintable(etiquetas[i]));
        operacao.planta.banco.Abrir(ConexaoTeste);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteMensagensInvalidas)
#include "teste_mensagens_invalidas.moc"
