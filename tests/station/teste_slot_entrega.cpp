// The hand-over slots: a slot without a bound keeps every message in order; a bounded one keeps
// its newest messages up to the bound. The scale's and the reader's slots of the window are
// bounded, the conveyors' are not. Dropping messages on purpose takes only those asked for and
// keeps the others in order.
#include "slot_entrega.h"

#include <QtTest>

namespace {

// The texts of the messages the slot holds, taken in order.
QStringList Retirar(TSlotEntrega& slot)
{
    QStringList textos;
    const auto nunca = [] { return false; };
    while (slot.Quantidade() > 0)
        textos << slot.Retirar(nunca).texto;
    return textos;
}

QStringList Numeros(int primeiro, int ultimo)
{
    QStringList textos;
    for (int i = primeiro; i <= ultimo; ++i)
        textos << QString::number(i);
    return textos;
}

void Gravar(TSlotEntrega& slot, int quantidade)
{
    for (const QString& texto : Numeros(1, quantidade))
        slot.Gravar(texto);
}

} // namespace

class TTesteSlotEntrega : public QObject {
    Q_OBJECT

private slots:
    void limite_data()
    {
        QTest::addColumn<int>("limite");
        QTest::addColumn<int>("gravadas");
        QTest::addColumn<QStringList>("retiradas");
        QTest::newRow("sem limite guarda todas") << 0 << 1000 << Numeros(1, 1000);
        QTest::newRow("abaixo do limite guarda todas") << 3 << 2 << Numeros(1, 2);
        QTest::newRow("no limite guarda todas") << 3 << 3 << Numeros(1, 3);
        QTest::newRow("acima do limite guarda as mais novas") << 3 << 5 << Numeros(3, 5);
    }

    void limite()
    {
        QFETCH(int, limite);
        QFETCH(int, gravadas);
        TSlotEntrega slot(limite);
        Gravar(slot, gravadas);
        QTEST(Retirar(slot), "retiradas");
    }

    void descartar_data()
    {
        QTest::addColumn<QStringList>("gravadas");
        QTest::addColumn<int>("descartadas");
        QTest::addColumn<QStringList>("retiradas");
        QTest::newRow("nenhuma igual") << QStringList({"B", "C"}) << 0 << QStringList({"B", "C"});
        QTest::newRow("iguais entre outras") << QStringList({"A", "B", " A\r", "C", "A"}) << 3
                                             << QStringList({"B", "C"});
        QTest::newRow("vazio") << QStringList() << 0 << QStringList();
    }

    void descartar()
    {
        QFETCH(QStringList, gravadas);
        TSlotEntrega slot(8);
        for (const QString& texto : gravadas)
            slot.Gravar(texto);
        const qsizetype descartadas =
            slot.Descartar([](const TMensagemSlot& m) { return m.texto.trimmed() == "A"; });
        QTEST(static_cast<int>(descartadas), "descartadas");
        QTEST(Retirar(slot), "retiradas");
    }

    // A bounded slot taken from while it is written keeps the order and loses nothing it could
    // hold.
    void limiteRetiradoAoGravar()
    {
        TSlotEntrega slot(2);
        slot.Gravar(QString("1"));
        slot.Gravar(QString("2"));
        QCOMPARE(slot.Retirar([] { return false; }).texto, QString("1"));
        slot.Gravar(QString("3"));
        slot.Gravar(QString("4"));
        QCOMPARE(Retirar(slot), QStringList({"3", "4"}));
    }

    void slotsDaEstacao()
    {
        TSlotsEstacao estacao;
        const int muitas = 4 * TSlotsEstacao::LimiteLeitor;
        const struct {
            const char* nome;
            TSlotEntrega& slot;
            int limite;
        } casos[] = {{"leitor", estacao.vRetornoComPortLeitor, TSlotsEstacao::LimiteLeitor},
                     {"balança serial", estacao.vRetornoComPortBalanca, TSlotsEstacao::LimiteBalanca},
                     {"balança de rede", estacao.vRetornossClientBalanca, TSlotsEstacao::LimiteBalanca},
                     {"esteira cliente", estacao.vRetornossClientAutomatizacao, muitas},
                     {"esteira servidor", estacao.vRetornossServerAutomatizacao, muitas}};
        for (const auto& caso : casos) {
            Gravar(caso.slot, muitas);
            QVERIFY2(Retirar(caso.slot) == Numeros(muitas - caso.limite + 1, muitas), caso.nome);
        }
    }
};

QTEST_GUILESS_MAIN(TTesteSlotEntrega)
#include "teste_slot_entrega.moc"
