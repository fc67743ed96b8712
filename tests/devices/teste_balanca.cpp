// The scale message decoder under a decimal-comma locale (pt_BR) and a decimal-point locale (C):
// weights at fixed positions, in sequence frames and between square brackets, stability by
// character and by repetition, frames that do not decode, the reset between weighings, and frames
// cut out of the text of a network scale.
#include "balanca.h"

#include <QLocale>
#include <QtTest>

namespace {

// Drives one TBalanca per data row through a series of frames or received pieces of text and
// compares what it reports after each step with the expected list. A layout is first copied into
// the decoder, then processarString turns a frame into weight, stability and a processed flag,
// while geraStringLeitura cuts frames out of a stream. The decoder keeps its state between calls,
// so the order of the entries in a row is part of the test. Decoding rows set the default locale,
// and most of them run under both decimal separators.
const QLocale VIRGULA(QLocale::Portuguese, QLocale::Brazil);
const QLocale PONTO = QLocale::c();
// The ASCII control codes start of text and end of text, used as the start and end characters of
// frames.
constexpr qint32 STX = 2;
constexpr qint32 ETX = 3;

// The layout of a scale, as the reading thread sets the decoder up.
struct TLayoutBalanca {
    // Positions count from 1: in "S 001234" the S is at 1 and a weight field of 6 characters
    // starting at 3 is "001234".
    qint16 PosicaoCaracterEstabilizacao = 0;
    QString CaracterPesoEstavel = {};
    qint16 PosicaoInicioPeso = 0;
    qint16 TamanhoPeso = 0;
    qint16 CasasDecimaisPeso = 0;
    qint16 UtilizaEstabilizacaoBalanca = 0;
    qint16 QuantidadeVerificacoesPeso = 0;
    bool UtilizaProtocoloPrt1 = false;
    qint16 ProtocoloCapturaPeso = 0;
    qint16 TamanhoBuffer = 0;
    qint16 FormaEnvioPeso = 0;
    qint16 PosicaoInicioIndicadorPesagem = 0;

    // Writes every setting, those left at their defaults included, so a decoder that changes
    // layout keeps nothing of the former one. The start and end characters are not part of the
    // layout and are set separately.
    void Configurar(TBalanca& balanca) const
    {
        balanca.PosicaoCaracterEstabilizacao(PosicaoCaracterEstabilizacao);
        balanca.CaracterPesoEstavel(CaracterPesoEstavel);
        balanca.PosicaoInicioPeso(PosicaoInicioPeso);
        balanca.TamanhoPeso(TamanhoPeso);
        balanca.CasasDecimaisPeso(CasasDecimaisPeso);
        balanca.UtilizaEstabilizacaoBalanca(UtilizaEstabilizacaoBalanca);
        balanca.QuantidadeVerificacoesPeso(QuantidadeVerificacoesPeso);
        balanca.UtilizaProtocoloPrt1(UtilizaProtocoloPrt1);
        balanca.ProtocoloCapturaPeso(ProtocoloCapturaPeso);
        balanca.TamanhoBuffer(TamanhoBuffer);
        balanca.FormaEnvioPeso(FormaEnvioPeso);
        balanca.PosicaoInicioIndicadorPesagem(PosicaoInicioIndicadorPesagem);
    }
};

// A frame and the reading it leaves behind.
struct TLeitura {
    QString quadro;
    // The weight the decoder holds after this frame, which for a refused frame is often that of an
    // earlier one.
    double peso;
    bool estavel;
    bool processada;
};

// Text received from a network scale and the frame it completes (empty for none), with the
// start character in force. Changing the start character shows what the received text still
// holds: a character that was dropped can no longer start a frame.
struct TRecepcao {
    // An empty text adds nothing and only asks for the next frame among the characters already
    // held.
    QString recebido;
    QString quadro;
    qint32 caracterInicio = STX;
};

// Weight field at positions 3 to 8 with two implied decimals, stable when position 1 holds S.
const TLayoutBalanca POR_CARACTER{.PosicaoCaracterEstabilizacao = 1,
                                  .CaracterPesoEstavel = QStringLiteral("S"),
                                  .PosicaoInicioPeso = 3,
                                  .TamanhoPeso = 6,
                                  .CasasDecimaisPeso = 2,
                                  .UtilizaEstabilizacaoBalanca = 1};

// The same weight field, stable after three repetitions of an unchanged weight.
const TLayoutBalanca POR_REPETICAO{.PosicaoInicioPeso = 3,
                                   .TamanhoPeso = 6,
                                   .CasasDecimaisPeso = 2,
                                   .QuantidadeVerificacoesPeso = 3};

// No position, size or decimals: the weight is whatever number stands between the brackets, with
// its decimal point written out.
const TLayoutBalanca COLCHETES{.ProtocoloCapturaPeso = 2};

// The demo's scale: E (stable) or O at position 1, the weight in grams at positions 2 to 7 with
// three implied decimals, frames of 7 characters.
const TLayoutBalanca DEMO{.PosicaoCaracterEstabilizacao = 1,
                          .CaracterPesoEstavel = QStringLiteral("E"),
                          .PosicaoInicioPeso = 2,
                          .TamanhoPeso = 6,
                          .CasasDecimaisPeso = 3,
                          .UtilizaEstabilizacaoBalanca = 1,
                          .TamanhoBuffer = 7};

// Frames carrying the weighing's sequence number ahead of the weight.
const TLayoutBalanca SEQUENCIA{.TamanhoPeso = 6,
                               .CasasDecimaisPeso = 2,
                               .QuantidadeVerificacoesPeso = 3,
                               .FormaEnvioPeso = 1,
                               .PosicaoInicioIndicadorPesagem = 1};

// Spells out carriage returns and line feeds so that a failed comparison prints on one line.
QString Visivel(QString texto)
{
    return texto.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

// Puts a whole reading into one line of text, so a mismatch shows frame, weight and flags
// together. Ten significant digits hide the rounding noise of binary fractions, so 12.34 always
// prints as 12.34.
QString DescreverLeitura(const QString& quadro, double peso, bool estavel, bool processada)
{
    return QStringLiteral("%1 -> %2 %3 %4")
        .arg(Visivel(quadro), QString::number(peso, 'g', 10),
             estavel ? QStringLiteral("estavel") : QStringLiteral("instavel"),
             processada ? QStringLiteral("processada") : QStringLiteral("nao processada"));
}

// QUANTIDADE consecutive characters from PRIMEIRO on: Letras('a', 3) is "abc".
QString Letras(char primeiro, int quantidade)
{
    QString texto;
    for (int i = 0; i < quantidade; ++i)
        texto += QLatin1Char(static_cast<char>(primeiro + i));
    return texto;
}

QString Caracter(qint32 codigo)
{
    return QString(QChar(codigo));
}

// The suffix comes from the locale's own decimal point and keeps the two rows made from one name
// apart.
void LinhaDoLocal(const char* nome, const QLocale& local, const TLayoutBalanca& layout,
                  const QList<TLeitura>& leituras)
{
    const char* sufixo = local.decimalPoint() == QLatin1String(",") ? " [virgula]" : " [ponto]";
    QTest::newRow(qPrintable(QString::fromUtf8(nome) + QLatin1String(sufixo))) << local << layout << leituras;
}

// Used where the result must not depend on the locale: the same readings are expected under comma
// and point.
void LinhaDosDoisLocais(const char* nome, const TLayoutBalanca& layout, const QList<TLeitura>& leituras)
{
    for (const QLocale& local : {VIRGULA, PONTO})
        LinhaDoLocal(nome, local, layout, leituras);
}

} // namespace

// Lets these types travel as columns of test data, which are stored as QVariant.
Q_DECLARE_METATYPE(TLayoutBalanca)
Q_DECLARE_METATYPE(TLeitura)
Q_DECLARE_METATYPE(TRecepcao)

class TTesteBalanca : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void criarSemLeitura();
    void processarQuadros_data();
    void processarQuadros();
    void localizarIndicadorPesagem_data();
    void localizarIndicadorPesagem();
    void reiniciarLeitura();
    void cortarQuadros_data();
    void cortarQuadros();
};

// Runs after each data row, even a failed one, so the default locale set by one row does not reach
// the next.
void TTesteBalanca::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

// Before any frame the last reading is a null string, not merely an empty one, and every flag and
// counter is at its zero.
void TTesteBalanca::criarSemLeitura()
{
    const TBalanca balanca;
    QCOMPARE(balanca.Peso(), 0.0);
    QVERIFY(!balanca.PesoEstavel());
    QVERIFY(!balanca.StringProcessada());
    QVERIFY(balanca.CaracterPesoEstavel().isEmpty());
    QVERIFY(balanca.UltimaLeituraBalanca().isNull());
    QCOMPARE(balanca.TamanhoBuffer(), qint16(0));
    QCOMPARE(balanca.CaracterInicioString(), 0);
    QCOMPARE(balanca.QuantidadeVezesPesoVerificado, 0);
    QCOMPARE(balanca.QuantidadeChecagemPeso, 0);
    QCOMPARE(balanca.vSeqPesagemAnterior, 0.0);
}

void TTesteBalanca::processarQuadros_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<TLayoutBalanca>("layout");
    QTest::addColumn<QList<TLeitura>>("leituras");

    // The digits 001234 with two implied decimals give 12.34. The M makes the second weight
    // unstable but does not stop it being read. In the third frame the line break comes first and
    // must be removed before positions are counted, or the S would not be at position 1.
    LinhaDosDoisLocais("casas decimais implicitas e caracter de estabilizacao", POR_CARACTER,
                       {{"S 001234\r\n", 12.34, true, true},
                        {"M 001250\r\n", 12.5, false, true},
                        {"\r\nS 000007", 0.07, true, true}});
    // A single separator is dropped and the implied decimals still apply: 12,34 becomes 1234 and
    // then 12.34, while 0012.5 becomes 00125 and then 1.25. Two commas or a space inside the
    // digits refuse the field, and the weight stays 1.25.
    LinhaDosDoisLocais("virgula e ponto do campo descartados", POR_CARACTER,
                       {{"S 12,34\r\n", 12.34, true, true},
                        {"S 0012.5", 1.25, true, true},
                        {"S 1,2,3", 1.25, true, false},
                        {"S 12 34", 1.25, true, false}});
    // Stability is still taken from the character of a frame whose weight is refused: the M turns
    // it off and the S turns it on, while the weight stays 12.34 in both.
    LinhaDosDoisLocais("sinal ou letra no campo dao o peso anterior, nao processado", POR_CARACTER,
                       {{"S 001234", 12.34, true, true},
                        {"M -01234", 12.34, false, false},
                        {"S 0012a4", 12.34, true, false}});
    // The second frame ends before position 3, so it has no weight field at all; the previous
    // weight remains.
    LinhaDosDoisLocais("campo de peso alem do fim do quadro", POR_CARACTER,
                       {{"S 001234", 12.34, true, true}, {"S", 12.34, true, false}});
    // E020500 is 020500 with three implied decimals, 20.5. The frames of 8 and 6 characters fail
    // on length, the others on their digits, and none disturbs the 17.8 that follows.
    LinhaDosDoisLocais("quadro estavel cujo peso nao e numero nao e lido", DEMO,
                       {{"E020500", 20.5, true, true},
                        {"E-00300", 20.5, true, false},
                        {"EXXXXXX", 20.5, true, false},
                        {"E02X500", 20.5, true, false},
                        {"E      ", 20.5, true, false},
                        {"E0205001", 20.5, true, false},
                        {"E02050", 20.5, true, false},
                        {"E017800", 17.8, true, true}});
    // The unread frame restarts the count, so three more equal frames are needed after it. Had the
    // count gone on across it, the fifth frame would already be stable instead of the sixth.
    LinhaDosDoisLocais("quadro nao lido interrompe a repeticao do peso", POR_REPETICAO,
                       {{"S 001234", 12.34, false, true},
                        {"S 001234", 12.34, false, true},
                        {"S 00x234", 12.34, false, false},
                        {"S 001234", 12.34, false, true},
                        {"S 001234", 12.34, false, true},
                        {"S 001234", 12.34, true, true}});
    // Only the first point is dropped: 1.2.3 becomes 12.3, and the two implied decimals then make
    // it 0.123.
    LinhaDoLocal("segundo ponto do campo como separador decimal", PONTO, POR_CARACTER,
                 {{"S 001234", 12.34, true, true}, {"S 1.2.3", 0.123, true, true}});
    // The same field leaves 12.3, but here the point is not the decimal separator, so the frame is
    // not read and 12.34 stays.
    LinhaDoLocal("segundo ponto do campo com virgula decimal", VIRGULA, POR_CARACTER,
                 {{"S 001234", 12.34, true, true}, {"S 1.2.3", 12.34, true, false}});
    // Position 12 lies beyond an 8-character frame, so nothing is found there, and nothing equals
    // the empty character configured: the reading counts as stable.
    LinhaDosDoisLocais("caracter de estabilizacao vazio alem do fim do quadro",
                       {.PosicaoCaracterEstabilizacao = 12,
                        .PosicaoInicioPeso = 3,
                        .TamanhoPeso = 6,
                        .CasasDecimaisPeso = 2,
                        .UtilizaEstabilizacaoBalanca = 1},
                       {{"S 001234", 12.34, true, true}});
    // With S configured, the missing character does not match, so the weight is read but never
    // stable.
    LinhaDosDoisLocais("caracter de estabilizacao S alem do fim do quadro",
                       {.PosicaoCaracterEstabilizacao = 12,
                        .CaracterPesoEstavel = QStringLiteral("S"),
                        .PosicaoInicioPeso = 3,
                        .TamanhoPeso = 6,
                        .CasasDecimaisPeso = 2,
                        .UtilizaEstabilizacaoBalanca = 1},
                       {{"S 001234", 12.34, false, true}});
    // The first frame of a weight only records it; the next three are the repetitions, so
    // stability comes on the fourth. A change to 12.5 starts the count again.
    LinhaDosDoisLocais("estavel na terceira repeticao do peso, recontada a cada mudanca", POR_REPETICAO,
                       {{"S 001234", 12.34, false, true},
                        {"S 001234", 12.34, false, true},
                        {"S 001234", 12.34, false, true},
                        {"S 001234", 12.34, true, true},
                        {"S 001250", 12.5, false, true},
                        {"S 001250", 12.5, false, true},
                        {"S 001250", 12.5, false, true},
                        {"S 001250", 12.5, true, true}});
    // A quantity of zero means no stability by repetition, not stability at once.
    LinhaDosDoisLocais("repeticao sem quantidade configurada nunca estabiliza",
                       {.PosicaoInicioPeso = 3, .TamanhoPeso = 6, .CasasDecimaisPeso = 2},
                       {{"S 001234", 12.34, false, true}, {"S 001234", 12.34, false, true}});
    // Neither the M nor the change of weight matters here: with this protocol each frame read is
    // stable at once.
    LinhaDosDoisLocais("protocolo Prt1 sempre estavel",
                       {.PosicaoInicioPeso = 3, .TamanhoPeso = 6, .CasasDecimaisPeso = 2, .UtilizaProtocoloPrt1 = true},
                       {{"M 001234", 12.34, true, true}, {"M 001250", 12.5, true, true}});
    // The length is checked with the line break included: 8 characters plus two make the 10
    // configured. The 9-character frame is refused whole, so its M does not touch the stability
    // either, which stays true until the padded frame arrives.
    LinhaDosDoisLocais("quadro com tamanho diferente do configurado",
                       {.PosicaoCaracterEstabilizacao = 1,
                        .CaracterPesoEstavel = QStringLiteral("S"),
                        .PosicaoInicioPeso = 3,
                        .TamanhoPeso = 6,
                        .CasasDecimaisPeso = 2,
                        .UtilizaEstabilizacaoBalanca = 1,
                        .TamanhoBuffer = 10},
                       {{"S 001234\r\n", 12.34, true, true},
                        {"M 001250 ", 12.34, true, false},
                        {"M 001250  ", 12.5, false, true}});
    // A frame with an unreadable sequence or weight does not replace the remembered number 12, so
    // the last frame is read at once as 13. Had the number been lost, 0012 would count as new and
    // give 0.
    LinhaDosDoisLocais("sequencia ou peso que nao e numero nao e lido", SEQUENCIA,
                       {{"0012 001234", 0, true, true},
                        {"0012 001250", 12.5, true, true},
                        {"00X2 001250", 12.5, true, false},
                        {"0012 00-250", 12.5, true, false},
                        {"0012 001300", 13, true, true}});
    // The first frame of a new number gives weight 0 although it carries 12.34; the weight is
    // taken from the next frame with the same number. These frames are stable at once, even with
    // three repetitions configured.
    LinhaDosDoisLocais("numero de sequencia novo zera o peso", SEQUENCIA,
                       {{"0012 001234\r\n", 0, true, true},
                        {"0012 001234\r\n", 12.34, true, true},
                        {"0012 001250\r\n", 12.5, true, true},
                        {"0013 001250\r\n", 0, true, true},
                        {"0013 001300\r\n", 13, true, true}});
    // The first two equal frames only count, and the third is accepted. A different frame starts a
    // new count, during which 1.25 remains but the frame is not marked as processed.
    LinhaDosDoisLocais("colchetes aceitos no terceiro quadro igual", COLCHETES,
                       {{"[U  1.25]", 0, false, false},
                        {"[U  1.25]", 0, false, false},
                        {"[U  1.25]", 1.25, false, true},
                        {"[U  1.30]", 1.25, false, false}});
    // A doubled bracket, a second point, a space before the letter and a second letter are each
    // refused. They leave the count of equal frames alone, so the last good frame is accepted
    // immediately.
    LinhaDosDoisLocais("colchetes recusados na triagem", COLCHETES,
                       {{"[U  1.25]", 0, false, false},
                        {"[U  1.25]", 0, false, false},
                        {"[U  1.25]", 1.25, false, true},
                        {"[U  1.25]", 1.25, false, true},
                        {"[[U  1.25]", 1.25, false, false},
                        {"[U  1.2.5]", 1.25, false, false},
                        {"[ U 1.25]", 1.25, false, false},
                        {"[UU 1.25]", 1.25, false, false},
                        {"[U  1.25]", 1.25, false, true}});
    // Two counts run one after the other: the third equal frame is accepted, and only on the fifth
    // does the unchanged weight become stable with a quantity of 1.
    LinhaDosDoisLocais("colchetes estaveis na repeticao do peso",
                       {.QuantidadeVerificacoesPeso = 1, .ProtocoloCapturaPeso = 2},
                       {{"[1.25]", 0, false, false},
                        {"[1.25]", 0, false, false},
                        {"[1.25]", 1.25, false, true},
                        {"[1.25]", 1.25, false, true},
                        {"[1.25]", 1.25, true, true}});
    LinhaDosDoisLocais("colchetes sem peso", COLCHETES, {{"[]", 0, false, false}});
    // Unlike the fixed-position frames, brackets without a valid number bring the weight to 0
    // instead of keeping 1.25, and even three equal ones are not processed.
    LinhaDosDoisLocais("colchetes sem numero nao confirmam o peso anterior", COLCHETES,
                       {{"[1.25]", 0, false, false},
                        {"[1.25]", 0, false, false},
                        {"[1.25]", 1.25, false, true},
                        {"[1-2]", 0, false, false},
                        {"[1-2]", 0, false, false},
                        {"[1-2]", 0, false, false}});
}

void TTesteBalanca::processarQuadros()
{
    QFETCH(QLocale, local);
    QFETCH(TLayoutBalanca, layout);
    QFETCH(QList<TLeitura>, leituras);
    // The locale is set before any frame is decoded, because it decides which separator counts as
    // decimal.
    QLocale::setDefault(local);
    TBalanca balanca;
    layout.Configurar(balanca);
    QStringList obtidas;
    QStringList esperadas;
    // One decoder takes all the frames of the row in order. The results are gathered first and
    // compared at the end, so the whole series is run even when an early frame differs.
    for (const TLeitura& leitura : leituras) {
        balanca.processarString(leitura.quadro);
        obtidas << DescreverLeitura(leitura.quadro, balanca.Peso(), balanca.PesoEstavel(), balanca.StringProcessada());
        esperadas << DescreverLeitura(leitura.quadro, leitura.peso, leitura.estavel, leitura.processada);
    }
    QCOMPARE(obtidas, esperadas);
}

void TTesteBalanca::localizarIndicadorPesagem_data()
{
    QTest::addColumn<qint16>("posicaoIndicador");
    QTest::addColumn<QString>("quadro");
    QTest::addColumn<qint16>("tamanhoIndicador");
    QTest::addColumn<qint16>("posicaoPeso");
    QTest::addColumn<double>("sequencia");
    QTest::addColumn<bool>("lida");
    // Four digits and the space after them give an indicator of 5 characters, so the weight starts
    // at 1 + 5 = 6.
    QTest::newRow("no inicio do quadro") << qint16(1) << "0012 001234\r\n" << qint16(5) << qint16(6) << 12.0 << true;
    // The label takes positions 1 to 3, so the number starts at 4 and the weight at 4 + 5 = 9.
    QTest::newRow("depois de um rotulo") << qint16(4) << "SEQ0345 000500" << qint16(5) << qint16(9) << 345.0 << true;
    // Without a space the end of the number cannot be found: the indicator has size 0 and the
    // weight position is just the starting position, 1.
    QTest::newRow("sem espaco depois do numero")
        << qint16(1) << "0012001234" << qint16(0) << qint16(1) << 0.0 << false;
    // The space is found, so size and position are worked out, but A012 is no number: the sequence
    // stays 0 and the frame is not read.
    QTest::newRow("numero com letra") << qint16(1) << "A012 001234" << qint16(5) << qint16(6) << 0.0 << false;
}

void TTesteBalanca::localizarIndicadorPesagem()
{
    QFETCH(qint16, posicaoIndicador);
    QFETCH(QString, quadro);
    QFETCH(qint16, tamanhoIndicador);
    QFETCH(qint16, posicaoPeso);
    QFETCH(double, sequencia);
    QFETCH(bool, lida);
    TBalanca balanca;
    const TLayoutBalanca layout{.TamanhoPeso = 6,
                                .CasasDecimaisPeso = 2,
                                .UtilizaEstabilizacaoBalanca = 1,
                                .FormaEnvioPeso = 1,
                                .PosicaoInicioIndicadorPesagem = posicaoIndicador};
    layout.Configurar(balanca);
    balanca.processarString(quadro);
    QCOMPARE(balanca.TamanhoIndicadorPesagem(), tamanhoIndicador);
    QCOMPARE(balanca.PosicaoInicioPeso(), posicaoPeso);
    QCOMPARE(balanca.vSeqPesagemAnterior, sequencia);
    // Zero in every row: a number seen for the first time zeroes the weight, and a frame not read
    // leaves the initial 0.
    QCOMPARE(balanca.Peso(), 0.0);
    QCOMPARE(balanca.PesoEstavel(), lida);
    QCOMPARE(balanca.StringProcessada(), lida);
}

// Nothing of a weighing reaches the next: after ReiniciarLeitura a frame that does not decode
// gives no weight, the repetition count and the sequence number start again, and text received
// before is no part of a frame.
void TTesteBalanca::reiniciarLeitura()
{
    TBalanca balanca;
    POR_REPETICAO.Configurar(balanca);
    // One frame to record the weight and three repetitions, just enough to make it stable.
    for (int i = 0; i < 4; ++i)
        balanca.processarString("S 001234");
    QVERIFY(balanca.PesoEstavel());
    balanca.ReiniciarLeitura();
    QCOMPARE(DescreverLeitura("", balanca.Peso(), balanca.PesoEstavel(), balanca.StringProcessada()),
             DescreverLeitura("", 0, false, false));
    // Without the reset this frame would bring back the earlier 12.34; now there is no previous
    // weight to fall back on.
    balanca.processarString("S 00x234");
    QCOMPARE(DescreverLeitura("S 00x234", balanca.Peso(), balanca.PesoEstavel(), balanca.StringProcessada()),
             DescreverLeitura("S 00x234", 0, false, false));
    balanca.processarString("S 001234");
    // The weight is new again after the reset, so this frame records it and counts no repetition.
    QCOMPARE(balanca.QuantidadeVezesPesoVerificado, 0);
    QVERIFY(!balanca.PesoEstavel());

    SEQUENCIA.Configurar(balanca);
    balanca.processarString("0012 001234");
    balanca.processarString("0012 001250");
    balanca.ReiniciarLeitura();
    QCOMPARE(balanca.vSeqPesagemAnterior, 0.0);
    // Number 12 was already known before the reset. Giving 0 instead of 12.5 shows that it counts
    // as new again.
    balanca.processarString("0012 001250");
    QCOMPARE(DescreverLeitura("0012 001250", balanca.Peso(), balanca.PesoEstavel(), balanca.StringProcessada()),
             DescreverLeitura("0012 001250", 0, true, true));

    COLCHETES.Configurar(balanca);
    // Three equal frames reach acceptance. After the reset the same frame is the first of a new
    // count, so it is not processed.
    for (int i = 0; i < 3; ++i)
        balanca.processarString("[1.25]");
    QVERIFY(balanca.StringProcessada());
    balanca.ReiniciarLeitura();
    QCOMPARE(balanca.QuantidadeChecagemPeso, 0);
    balanca.processarString("[1.25]");
    QVERIFY(!balanca.StringProcessada());

    DEMO.Configurar(balanca);
    balanca.CaracterInicioString(STX);
    balanca.CaracterFimString(ETX);
    // Leaves the first half of a frame waiting in the decoder for the reset to discard.
    QCOMPARE(balanca.geraStringLeitura(Caracter(STX) + "E02"), QString());
    balanca.ReiniciarLeitura();
    // The rest of the cut frame arrives after the reset. Joined to the old text it would give
    // E020500; on its own it has no start character and is skipped, so the next whole frame comes
    // out.
    QCOMPARE(balanca.geraStringLeitura("0500" + Caracter(ETX) + Caracter(STX) + "O017800" + Caracter(ETX)),
             QString("O017800"));
}

void TTesteBalanca::cortarQuadros_data()
{
    QTest::addColumn<qint16>("tamanhoBuffer");
    QTest::addColumn<qint32>("caracterFim");
    QTest::addColumn<QList<TRecepcao>>("recepcoes");
    const QString inicio = Caracter(STX);
    // The two 25-character frames run from a to y and from A to Y, so a wrong cut shows in the
    // letters.
    const QString quadroA = Letras('a', 25);
    const QString quadroB = Letras('A', 25);
    const QString tracos = QString(25, QLatin1Char('-'));

    // With no size and no end character set, a frame is the 25 characters after the start. The
    // first text has 2 + 1 + 25 + 1 + 1 = 30 characters. Trying y as the start then finds nothing,
    // which shows that the leading text and the first frame are gone, while the second frame is
    // still there to be cut.
    QTest::newRow("inicio na posicao 3 de 30 caracteres")
        << qint16(0) << qint32(0)
        << QList<TRecepcao>{{"xy" + inicio + quadroA + inicio + "A", quadroA},
                            {Letras('B', 24), "", 'y'},
                            {"", quadroB}};
    // The piece "abc" waits for the other 22 letters. The empty call at the end shows that a frame
    // is given out only once.
    QTest::newRow("quadro em dois pedacos")
        << qint16(0) << qint32(0) << QList<TRecepcao>{{inicio + "abc", ""}, {quadroA.mid(3), quadroA}, {"", ""}};
    // The frame is incomplete, yet the 20 characters before its start are already dropped: # finds
    // nothing, and the remaining 15 letters still complete the frame.
    QTest::newRow("quadro incompleto descarta o texto antes do inicio")
        << qint16(0) << qint32(0)
        << QList<TRecepcao>{{"#" + QString(19, QLatin1Char('.')) + inicio + quadroA.left(10), ""},
                            {"", "", '#'},
                            {quadroA.mid(10), quadroA}};
    // After three pieces of 100 characters only the last 200 remain. The # was the 100th character
    // and is gone; the % was the 101st and survives, so it can start a frame of 25 dashes.
    QTest::newRow("sem caracter de inicio o texto cresce ate 200 caracteres")
        << qint16(0) << qint32(0)
        << QList<TRecepcao>{{QString(99, QLatin1Char('-')) + "#", ""},
                            {"%" + QString(99, QLatin1Char('-')), ""},
                            {QString(100, QLatin1Char('-')), ""},
                            {"", "", '#'},
                            {"", tracos, '%'}};
    // Three frames arrive in one piece and each call gives one, in order; the text between the
    // second and the third is skipped.
    QTest::newRow("quadros juntos e lixo entre eles")
        << qint16(0) << qint32(0)
        << QList<TRecepcao>{{inicio + quadroA + inicio + quadroB + "lixo" + inicio + quadroA, quadroA},
                            {"", quadroB},
                            {"", quadroA},
                            {"", ""}};
    const QString fim = Caracter(ETX);
    // The end character decides the cut, not the size of 7: E0205001 comes out with its 8
    // characters, and checking the length is left to processarString. The last frame is joined
    // from "O01" and "7800".
    QTest::newRow("fim configurado: o quadro vai do inicio ao fim")
        << qint16(7) << qint32(ETX)
        << QList<TRecepcao>{{"xy" + inicio + "E02", ""},
                            {"0500" + fim + inicio + "E0205001" + fim + inicio + "O01", "E020500"},
                            {"", "E0205001"},
                            {"7800" + fim, "O017800"},
                            {"", ""}};
    // Start followed directly by end holds nothing, so the same call goes on past both pairs to
    // reach "A".
    QTest::newRow("fim configurado: quadros vazios pulados")
        << qint16(7) << qint32(ETX) << QList<TRecepcao>{{inicio + fim + inicio + fim + inicio + "A" + fim, "A"}};
    // The 300 characters push the start character out of the limited text, so the late end
    // character completes nothing, and the next whole frame comes out without leftovers.
    QTest::newRow("fim configurado: sem fim o texto fica limitado")
        << qint16(7) << qint32(ETX)
        << QList<TRecepcao>{{inicio + QString(300, QLatin1Char('x')), ""},
                            {fim, ""},
                            {inicio + "E020500" + fim, "E020500"}};
    // With a size of 10, the frame is the 10 characters after @. The "98" left over waits for the
    // 8 digits of the next piece.
    QTest::newRow("tamanho configurado")
        << qint16(10) << qint32(0)
        << QList<TRecepcao>{{"@0123456789@98", "0123456789", '@'}, {"76543210", "9876543210", '@'}};
}

void TTesteBalanca::cortarQuadros()
{
    QFETCH(qint16, tamanhoBuffer);
    QFETCH(qint32, caracterFim);
    QFETCH(QList<TRecepcao>, recepcoes);
    TBalanca balanca;
    balanca.TamanhoBuffer(tamanhoBuffer);
    balanca.CaracterFimString(caracterFim);
    QStringList obtidos;
    QStringList esperados;
    for (const TRecepcao& recepcao : recepcoes) {
        // The start character is changed before each piece while the decoder keeps the text it
        // holds, which is how a row can probe for characters already dropped.
        balanca.CaracterInicioString(recepcao.caracterInicio);
        obtidos << balanca.geraStringLeitura(recepcao.recebido);
        esperados << recepcao.quadro;
    }
    QCOMPARE(obtidos, esperados);
}

QTEST_GUILESS_MAIN(TTesteBalanca)
#include "teste_balanca.moc"
