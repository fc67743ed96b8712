// A box number sequence set back (restored from a backup, reset by hand) while the station runs:
// the box that draws a number already stored on its line and day is refused, never stored as a
// second box with the same number, and the station goes on with the next number.
#include "estacao_falhas.h"

#include "query.h"

#include <QTest>

namespace {

const QString ConexaoTeste = "teste";

qint64 ValorSequencia(const QString& conexao, TDriverBanco driver)
{
    TQuery q(conexao, driver == TDriverBanco::PostgreSQL
                          ? "SELECT last_value AS valor FROM verto_pcp.sq_numero_caixa"
                          : "SELECT valor FROM verto_pcp.sequencia WHERE nome = 'sq_numero_caixa'");
    q.Open();
    return q.FieldByName("valor").AsInteger();
}

// The next number drawn will be PROXIMO.
void VoltarSequencia(const QString& conexao, TDriverBanco driver, qint64 proximo)
{
    TQuery q(conexao, driver == TDriverBanco::PostgreSQL
                          ? "SELECT setval('verto_pcp.sq_numero_caixa', " + QString::number(proximo) + ", false)"
                          : "UPDATE verto_pcp.sequencia SET valor = " + QString::number(proximo - 1)
                                + " WHERE nome = 'sq_numero_caixa'");
    if (driver == TDriverBanco::PostgreSQL)
        q.Open();
    else
        q.ExecSQL();
}

} // namespace

class TTesteNumeroCaixa : public QObject {
    Q_OBJECT

private slots:
    void SequenciaVoltouAtras_caixaRecusadaSemSegundaEntrada()
    {
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        planta.banco.Abrir(ConexaoTeste);
        const TDriverBanco driver = planta.banco.Driver();
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        TRespostas respostas;
        const auto enviar = [&](int preEtiqueta) {
            const QByteArray caixa = "000012345" + QByteArray::number(preEtiqueta).rightJustified(10, '0') + "R1002%20500g";
            const QString resposta = QString::fromLatin1(esteira.Enviar(caixa, 10000));
            respostas[preEtiqueta].append(resposta);
            return resposta;
        };
        QVERIFY(enviar(1001).startsWith("200: Transa"));
        VoltarSequencia(ConexaoTeste, driver, ValorSequencia(ConexaoTeste, driver));
        QCOMPARE(enviar(1002), "400: ERROR_0024: Não foi possível gerar o número da caixa");
        QVERIFY(operacao.estacao.Aguardar("já foi usado nesta linha e dia de produção", 5000));
        QVERIFY(enviar(1003).startsWith("200: Transa"));
        QVERIFY(operacao.estacao.Rodando());

        TQuery entradas(ConexaoTeste, "SELECT COUNT(*) AS n FROM verto_pcp.lote_entrada");
        entradas.Open();
        QCOMPARE(entradas.FieldByName("n").AsInteger(), 2);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteNumeroCaixa)
#include "teste_falha_numero_caixa.moc"
