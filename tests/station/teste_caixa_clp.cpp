// The box string of the PLC's data tags read as one run: the characters up to the first 0, what
// lies after it left out, and values that are not register values.
#include "caixa_clp.h"

#include <QTest>

class TTesteCaixaClp : public QObject {
    Q_OBJECT

private slots:
    void Caixa_data()
    {
        QTest::addColumn<QString>("valores");
        QTest::addColumn<bool>("valida");
        QTest::addColumn<QString>("caixa");
        QTest::newRow("terminada por zeros") << "48,49,37,103,0,0" << true << "01%g";
        QTest::newRow("sem zero") << "48,49,50" << true << "012";
        QTest::newRow("registros velhos depois do zero") << "50,48,53,48,103,0,57,103" << true << "2050g";
        QTest::newRow("todos zero") << "0,0,0,0" << true << "";
        QTest::newRow("Latin-1") << "199,195,79,0" << true << "ÇÃO";
        QTest::newRow("texto vazio") << "" << false << "";
        QTest::newRow("valor que não é número") << "48,x,49" << false << "";
        QTest::newRow("valor negativo") << "48,-1" << false << "";
        QTest::newRow("valor além de um registro") << "48,65536" << false << "";
        QTest::newRow("valor vazio depois do zero") << "48,0,,49" << false << "";
    }

    void Caixa()
    {
        QFETCH(QString, valores);
        QFETCH(bool, valida);
        QFETCH(QString, caixa);
        const TCaixaClp lida(valores);
        QCOMPARE(lida.Valida(), valida);
        QCOMPARE(lida.Caixa(), caixa);
        QCOMPARE(lida.Valores(), valores.split(','));
    }
};

QTEST_GUILESS_MAIN(TTesteCaixaClp)
#include "teste_caixa_clp.moc"
