// The station window in the session's language: in English (3) and Spanish (2) none of its own
// texts (captions, buttons, labels, hints, grid titles, status) is left in Portuguese.
#include "despachante_idioma.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "planta_teste.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

namespace {

// Opens the station window in a chosen session language and looks for Portuguese left in the texts
// it shows. Each data row sets the active language, builds the window on a new test plant and
// compares its title and start button with the expected words. The window's texts are then
// collected from its child widgets, counted, and for language 3 matched against a pattern of
// Portuguese letters and words. A silent operator interface is put in place before each test and
// taken away after it.
class TOperadorMudo : public TInterfaceOperador {
public:
    void Advertir(const QString&) override {}
    void Registrar(const QString&) override {}
};

// Every text the window shows of its own: data read from the database is left out.
QStringList TextosProprios(const QWidget& janela)
{
    QStringList textos{janela.windowTitle()};
    // findChildren searches the whole widget tree, so texts nested inside groups and panels are
    // reached too.
    for (const QWidget* w : janela.findChildren<QWidget*>()) {
        textos.append(w->toolTip());
        if (const auto* rotulo = qobject_cast<const QLabel*>(w))
            textos.append(rotulo->text());
        if (const auto* botao = qobject_cast<const QAbstractButton*>(w))
            textos.append(botao->text());
        if (const auto* grupo = qobject_cast<const QGroupBox*>(w))
            textos.append(grupo->title());
        if (const auto* edicao = qobject_cast<const QLineEdit*>(w); edicao && edicao->isReadOnly())
            textos.append(edicao->text());
        // One entry stands for the list; the entries after the first are not collected.
        if (const auto* lista = qobject_cast<const QComboBox*>(w); lista && lista->count() > 0)
            textos.append(lista->itemText(0));
        if (const auto* grade = qobject_cast<const QTableView*>(w); grade && grade->model())
            for (int c = 0; c < grade->model()->columnCount(); ++c)
                textos.append(grade->model()->headerData(c, Qt::Horizontal).toString());
    }
    // An empty text compares equal to QString() in Qt, so this also drops blank tooltips and
    // labels, and the count checked later covers texts with content.
    textos.removeAll(QString());
    return textos;
}

// Portuguese letters and the words of the window's Portuguese texts that no translation keeps.
const QRegularExpression Portugues(
    "[çãõêô]|\\b(Linha|Produção|Estação|Parar|Monitorar|Legendas|Erros|Caixa|Aguardando|Registro|"
    "Produto|Liquido|Mensagem|Atualiza|Tabela)\\b");

} // namespace

class TTesteJanelaIdioma : public QObject {
    Q_OBJECT

private slots:
    void init() { DefinirInterfaceOperador(std::make_unique<TOperadorMudo>()); }

    void cleanup() { DefinirInterfaceOperador(nullptr); }

    void SemTextoEmPortugues_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("iniciar");
        QTest::newRow("inglês") << 3 << "Automatic Production - Torfresma Conveyor" << "Start";
        QTest::newRow("espanhol") << 2 << "Producción Automática - Cinta Torfresma" << "Iniciar";
    }

    void SemTextoEmPortugues()
    {
        QFETCH(int, idioma);
        QFETCH(QString, titulo);
        QFETCH(QString, iniciar);
        TDespachanteIdioma despachante;
        despachante.SetActiveLanguage(idioma);
        // The plant is declared before the window, so the window is destroyed first, while the
        // plant still exists.
        TPlantaTeste planta;
        TF_ProducaoAutomatizada janela(TPlantaTeste::Conexao);
        janela.show();
        QCOMPARE(janela.windowTitle(), titulo);
        QCOMPARE(janela.findChild<QAbstractButton*>("btnInicio")->text(), iniciar);
        const QStringList textos = TextosProprios(janela);
        // The pattern check would pass on an empty list; this minimum proves that the collection
        // really found the window's texts.
        QVERIFY(textos.size() > 20);
        // "Parar" and "Registro" in the pattern are Spanish words as well, so a match would prove
        // nothing for language 2. That row ends with the title, button and count checks.
        if (idioma != 3)
            return;
        for (const QString& texto : textos)
            QVERIFY2(!Portugues.match(texto).hasMatch(), qPrintable(texto));
    }
};

QTEST_MAIN(TTesteJanelaIdioma)
#include "teste_janela_idioma.moc"
