// The base window of the single-record windows on real widgets: its caption and exit button,
// how it closes, and where Enter takes the focus (next control, next grid column with the wrap
// to the first one of the row, an ordinary key in a multi-line text box).
#include "f_single_form5.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window with a field, a check box, a multi-line text box, a grid of two rows and four
// columns (the last one hidden) and a last field, in this focus order.
class TJanelaTeste : public TF_Single_Form5 {
public:
    TJanelaTeste()
    {
        for (const char* nome : {"campo", "marca", "memo", "grade", "ultimo"}) {
            QWidget* controle = CriarControle(nome);
            controle->setObjectName(nome);
            Corpo->addWidget(controle);
        }
        auto* grade = findChild<QTableWidget*>("grade");
        grade->setColumnHidden(3, true);
        grade->setCurrentCell(1, 0);
    }

    QWidget* Controle(const QString& nome) const { return findChild<QWidget*>(nome); }

private:
    QWidget* CriarControle(const QString& nome)
    {
        if (nome == "marca")
            return new QCheckBox("Marca", this);
        if (nome == "memo")
            return new QPlainTextEdit(this);
        if (nome == "grade")
            return new QTableWidget(2, 4, this);
        return new QLineEdit(this);
    }
};

void Ativar(QWidget& janela)
{
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

} // namespace

class TTesteSingleForm5 : public QObject {
    Q_OBJECT

private slots:
    void Criacao()
    {
        TF_Single_Form5 janela;
        QCOMPARE(janela.windowTitle(), QString("<Inserir um Título>"));
        QCOMPARE(janela.B_Sair->text(), QString("&Sair"));
    }

    void Fechamento_data()
    {
        QTest::addColumn<bool>("tecla");
        QTest::newRow("B_Sair") << false;
        QTest::newRow("Esc") << true;
    }

    void Fechamento()
    {
        QFETCH(bool, tecla);
        TJanelaTeste janela;
        Ativar(janela);
        janela.Controle("campo")->setFocus();
        if (tecla)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            QTest::mouseClick(janela.B_Sair, Qt::LeftButton);
        QVERIFY(!janela.isVisible());
    }

    void Enter_data()
    {
        QTest::addColumn<QString>("origem");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("textoMemo");
        QTest::newRow("campo") << "campo" << int(Qt::Key_Return) << "marca" << "";
        QTest::newRow("campo, Enter do teclado numérico") << "campo" << int(Qt::Key_Enter) << "marca" << "";
        QTest::newRow("caixa de marcação") << "marca" << int(Qt::Key_Return) << "memo" << "";
        QTest::newRow("texto multilinha") << "memo" << int(Qt::Key_Return) << "memo" << "\n";
        QTest::newRow("grade") << "grade" << int(Qt::Key_Return) << "grade" << "";
    }

    void Enter()
    {
        QFETCH(QString, origem);
        QFETCH(int, tecla);
        TJanelaTeste janela;
        Ativar(janela);
        janela.Controle(origem)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(tecla));
        QTEST(QApplication::focusWidget()->objectName(), "destino");
        QTEST(static_cast<QPlainTextEdit*>(janela.Controle("memo"))->toPlainText(), "textoMemo");
        QVERIFY(janela.isVisible());
    }

    void EnterNaGrade_data()
    {
        QTest::addColumn<int>("coluna");
        QTest::addColumn<int>("proxima");
        QTest::newRow("primeira") << 0 << 1;
        QTest::newRow("do meio") << 1 << 2;
        QTest::newRow("última visível volta à primeira") << 2 << 0;
    }

    void EnterNaGrade()
    {
        QFETCH(int, coluna);
        TJanelaTeste janela;
        Ativar(janela);
        auto* grade = static_cast<QTableWidget*>(janela.Controle("grade"));
        grade->setCurrentCell(1, coluna);
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Return);
        QCOMPARE(grade->currentRow(), 1);
        QTEST(grade->currentColumn(), "proxima");
        QCOMPARE(QApplication::focusWidget(), grade);
    }
};

QTEST_MAIN(TTesteSingleForm5)
#include "teste_single_form5.moc"
