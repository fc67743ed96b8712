// A database error in the middle of a box, on a station with its default settings: the box is
// answered with the general error, nothing of it stays stored, its audit row records the error it
// was answered with (never a blank message that reads as a good box), and the station goes on.
#include "estacao_falhas.h"

#include "query.h"

#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString Ok = "200: Transação OK";
const QString ErroGeral = "ERROR_9999: Erro geral";

QStringList MensagensAuditoria(qint64 preEtiqueta)
{
    TQuery q(ConexaoTeste, "SELECT mensagem_erro FROM verto_pcp.producao_automatica"
                           " WHERE id_pre_etiqueta = :pre ORDER BY id_producao_automatica");
    q.ParamByName("pre").AsFloat(preEtiqueta);
    q.Open();
    QStringList mensagens;
    for (q.First(); !q.Eof(); q.Next())
        mensagens.append(q.FieldByName("mensagem_erro").AsString());
    return mensagens;
}

} // namespace

class TTesteFalhaGravacao : public QObject {
    Q_OBJECT

private slots:
    void ErroDoBancoNaCaixa_auditoriaGuardaARespostaEEstacaoSegue()
    {
        TPlantaEmOperacao operacao({}, {}, [](TPlantaDemo& planta) {
            FalharAuditoriaDeSucesso(planta.conexao, planta.banco.Driver(), true);
        });
        TPlantaDemo& planta = operacao.planta;
        TEstacaoTeste& estacao = operacao.estacao;
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        esteira.Escrever(StringCaixa("12345", 1001, 2, "20500").toLatin1());
        QCOMPARE(esteira.Respostas(1, 30000), QStringList({"400: " + ErroGeral}));
        QVERIFY2(estacao.Aguardar("Aguardando Retorno...", 60000, 2), qPrintable(estacao.Saida()));
        FalharAuditoriaDeSucesso(planta.conexao, planta.banco.Driver(), false);
        esteira.Escrever(StringCaixa("12345", 1002, 2, "20500").toLatin1());
        QCOMPARE(esteira.Respostas(2, 30000), QStringList({"400: " + ErroGeral, Ok}));

        planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(MensagensAuditoria(1001), QStringList({ErroGeral}));
        QCOMPARE(MensagensAuditoria(1002), QStringList({"Gerado Lote Entrada"}));
        const QStringList falhas =
            VerificarInvariante(ConexaoTeste, {{1001, {"400: " + ErroGeral}}, {1002, {Ok}}});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteFalhaGravacao)
#include "teste_falha_gravacao.moc"
