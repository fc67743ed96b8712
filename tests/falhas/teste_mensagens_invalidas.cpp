// A storm of malformed conveyor messages on a station with its default settings: it does not
// crash, stores no part of a box, and still stores the next good box. The test plays the conveyor
// itself on a plain TCP socket, since the simulator only sends well-formed boxes.
#include "estacao_falhas.h"

#include "query.h"

#include <QDeadlineTimer>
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
};

QTEST_MAIN(TTesteMensagensInvalidas)
#include "teste_mensagens_invalidas.moc"
