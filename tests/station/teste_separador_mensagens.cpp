// The conveyor's byte stream cut into messages by their layout, whatever the reads were: boxes
// together in one read or over several, framed by STX/ETX or CR/LF, partial, overlong, and the
// Aplipack messages.
#include "separador_mensagens.h"

#include <QTest>

namespace {

// The two weights differ in digits, 20500 and 9800, so the boxes are 31 and 30 bytes long and a
// cut at a fixed length would fail on them.
const QByteArray Caixa1 = "0000123450000001001R1002%20500g";
const QByteArray Caixa2 = "0000123450000001002R1002%9800g";
using TFormato = TSeparadorMensagens::TFormato;

// The messages of the reads LEITURAS, then of the sender going quiet, as "text" or "text!" when
// incompleta.
QStringList Separar(TFormato formato, const QList<QByteArray>& leituras)
{
    // One separator serves all the reads, since the bytes of an unfinished message have to survive
    // from one Acrescentar to the next.
    TSeparadorMensagens separador(formato);
    QStringList mensagens;
    const auto guardar = [&](const TMensagemRecebida& m) { mensagens.append(m.texto + (m.incompleta ? "!" : "")); };
    for (const QByteArray& leitura : leituras)
        for (const TMensagemRecebida& m : separador.Acrescentar(leitura))
            guardar(m);
    // Encerrar stands for the silence and comes after the last read; called between reads, it
    // would hand out the first piece of a split box as a message of its own.
    if (const auto resto = separador.Encerrar())
        guardar(*resto);
    return mensagens;
}

QList<QByteArray> UmaAUma(const QByteArray& dados)
{
    QList<QByteArray> leituras;
    // The size and fill constructor makes a one-byte array of whatever byte it gets, NUL included.
    for (const char c : dados)
        leituras.append(QByteArray(1, c));
    return leituras;
}

} // namespace

class TTesteSeparadorMensagens : public QObject {
    Q_OBJECT

private slots:
    void Torfresma_data()
    {
        QTest::addColumn<QList<QByteArray>>("leituras");
        // QTEST looks the expected list up by this column name, and QFETCH needs a variable named
        // like its column, so a rename must reach both.
        QTest::addColumn<QStringList>("mensagens");
        const QString c1 = Caixa1;
        const QString c2 = Caixa2;
        QTest::newRow("uma caixa") << QList<QByteArray>{Caixa1} << QStringList{c1};
        QTest::newRow("duas caixas numa leitura") << QList<QByteArray>{Caixa1 + Caixa2} << QStringList{c1, c2};
        QTest::newRow("caixa em três leituras") << QList<QByteArray>{Caixa1.left(5), Caixa1.mid(5, 20), Caixa1.mid(25)}
                                                << QStringList{c1};
        QTest::newRow("um byte por leitura") << UmaAUma(Caixa1 + Caixa2) << QStringList{c1, c2};
        QTest::newRow("STX e ETX") << QList<QByteArray>{"\x02" + Caixa1 + "\x03\x02" + Caixa2 + "\x03"} << QStringList{c1, c2};
        QTest::newRow("CR LF") << QList<QByteArray>{Caixa1 + "\r\n" + Caixa2 + "\r\n"} << QStringList{c1, c2};
        // The NULs are built by count because a "\0" literal would convert to an empty array. They
        // must vanish without yielding a message.
        QTest::newRow("NUL antes") << QList<QByteArray>{QByteArray(3, '\0') + Caixa1} << QStringList{c1};
        // A g ends a box just in the weight, after the first 25 characters: here those are all g,
        // and the message still runs to the 27th.
        QTest::newRow("g antes do separador") << QList<QByteArray>{QByteArray(25, 'g') + "5g"}
                                              << QStringList{QString(25, 'g') + "5g"};
        QTest::newRow("parcial e o remetente se cala") << QList<QByteArray>{Caixa1.left(25)} << QStringList{c1.left(25) + "!"};
        // The first 28 bytes stop at "%205", with no closing g. The line end closes them as
        // incompleta, and the next box starts clean.
        QTest::newRow("linha sem peso e a seguinte") << QList<QByteArray>{Caixa1.left(28) + "\r\n" + Caixa2}
                                                     << QStringList{c1.left(28) + "!", c2};
        // Of the 100 digits, 64 come out as an incompleta message and 36 are dropped up to the
        // line end, after which Caixa1 is read whole.
        QTest::newRow("longa demais: o resto até o fim de linha é descartado")
            << QList<QByteArray>{QByteArray(100, '9') + "\n" + Caixa1} << QStringList{QString(64, '9') + "!", c1};
        QTest::newRow("longa demais: o resto até o silêncio é descartado")
            << QList<QByteArray>{QByteArray(200, 'A')} << QStringList{QString(64, 'A') + "!"};
    }

    void Torfresma()
    {
        QFETCH(QList<QByteArray>, leituras);
        QTEST(Separar(TFormato::Torfresma, leituras), "mensagens");
    }

    void Aplipack_data()
    {
        QTest::addColumn<QList<QByteArray>>("leituras");
        QTest::addColumn<QStringList>("mensagens");
        const QByteArray m1 = "AB1234567X012345R02Y20.50";
        const QByteArray m2 = "AB1234568X012345R02Y19.75";
        // Both messages have 25 characters and nothing between them, so the cut comes from the
        // length alone.
        QTest::newRow("duas numa leitura") << QList<QByteArray>{m1 + m2} << QStringList{m1, m2};
        QTest::newRow("em duas leituras, com CR LF") << QList<QByteArray>{m1.left(10), m1.mid(10) + "\r\n", m2}
                                                     << QStringList{m1, m2};
        // Shorter than 25 characters, yet expected without "!": in this format silence or a line
        // end completes a short message, where Torfresma would mark it incompleta.
        QTest::newRow("curta e o remetente se cala") << QList<QByteArray>{"AB NO LEIDO"} << QStringList{"AB NO LEIDO"};
        QTest::newRow("curta com fim de linha") << QList<QByteArray>{"AB NO LEIDO\r\n" + m1} << QStringList{"AB NO LEIDO", m1};
    }

    void Aplipack()
    {
        QFETCH(QList<QByteArray>, leituras);
        QTEST(Separar(TFormato::Aplipack, leituras), "mensagens");
    }
};

QTEST_MAIN(TTesteSeparadorMensagens)
#include "teste_separador_mensagens.moc"
