/*
 * Builds the window frame shared by derived windows and turns Enter into movement between
 * controls. The event filter sits on the application, so it meets the key before the focused
 * control does; it hands Enter presses meant for this window to TratarEnter, which picks between
 * leaving the key alone, moving along a grid row and going to the next control.
 */
#include "f_single_form5.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QAbstractButton* CriarBotaoSair(QToolBar& barra)
{
    auto* botao = new QToolButton(&barra);
    botao->setObjectName("B_Sair");
    botao->setText(TF_Single_Form5::tr("&Sair"));
    barra.addWidget(botao);
    return botao;
}

// The grid that holds the control (the grid itself or one of its cell editors), if any.
QTableView* GradeDe(QWidget* controle)
{
    // A cell editor is a descendant of the grid, so the search climbs through the parents and ends
    // at the window.
    for (QWidget* w = controle; w && !w->isWindow(); w = w->parentWidget())
        if (auto* grade = qobject_cast<QTableView*>(w))
            return grade;
    return nullptr;
}

bool TextoMultilinha(const QWidget* controle)
{
    return qobject_cast<const QPlainTextEdit*>(controle) || qobject_cast<const QTextEdit*>(controle);
}

bool TeclaEnter(const QEvent* evento)
{
    // The type has to be checked before the cast, which is valid just for key events.
    if (evento->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<const QKeyEvent*>(evento)->key();
    return tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
}

} // namespace

TF_Single_Form5::TF_Single_Form5(QWidget* parent)
    : QDialog(parent), BarraFerramentas(new QToolBar(this)), B_Sair(CriarBotaoSair(*BarraFerramentas)),
      Corpo(new QVBoxLayout)
{
    setWindowTitle(tr("<Inserir um Título>"));
    BarraFerramentas->setObjectName("BarraFerramentas");
    connect(B_Sair, &QAbstractButton::clicked, this, &QWidget::close);

    auto* sair = new QAction(tr("&Sair"), this);
    sair->setObjectName("actSair");
    sair->setShortcut(Qt::Key_Escape);
    connect(sair, &QAction::triggered, this, &QWidget::close);
    addAction(sair);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BarraFerramentas);
    layout->addLayout(Corpo, 1);

    qApp->installEventFilter(this);
    // A derived constructor's body has not run yet here, so events handled now meet the base part
    // of the window alone.
    QCoreApplication::processEvents();
}

// Enter is taken before the control sees it, once: on its way to the control that has the focus
// in this window.
bool TF_Single_Form5::eventFilter(QObject* objeto, QEvent* evento)
{
    if (!TeclaEnter(evento) || objeto != QApplication::focusWidget())
        return false;
    auto* foco = static_cast<QWidget*>(objeto);
    return foco->window() == this && TratarEnter(foco);
}

bool TF_Single_Form5::TratarEnter(QWidget* foco)
{
    if (TextoMultilinha(foco))
        return false;
    if (QTableView* grade = GradeDe(foco))
        IrParaProximaColuna(*grade);
    else
        focusNextChild();
    // Consuming the key also keeps QDialog from pressing its default button.
    return true;
}

// The next visible column of the current row; after the last one, the first.
void TF_Single_Form5::IrParaProximaColuna(QTableView& grade)
{
    const QModelIndex atual = grade.currentIndex();
    const int colunas = grade.model() ? grade.model()->columnCount(atual.parent()) : 0;
    // Zero columns would make the modulo below divide by zero.
    if (!atual.isValid() || colunas == 0)
        return;
    int coluna = atual.column();
    // With 4 columns and column 3 current, (3 + 1) % 4 gives 0; if column 0 is hidden the loop
    // goes on to 1. Coming back to the starting column ends it, even when the others are all
    // hidden.
    do
        coluna = (coluna + 1) % colunas;
    while (grade.isColumnHidden(coluna) && coluna != atual.column());
    grade.setCurrentIndex(atual.sibling(atual.row(), coluna));
}
