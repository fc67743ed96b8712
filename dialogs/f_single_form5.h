// The base of the library's single-record windows: a toolbar with "&Sair" over the window's own
// controls. Esc closes the window too; Enter moves to the next control, to the next column in a
// grid (from the last column back to the first of the same row), and is an ordinary key in a
// multi-line text box.
#pragma once

#include <QDialog>

class QAbstractButton;
class QTableView;
class QToolBar;
class QVBoxLayout;

class TF_Single_Form5 : public QDialog {
    Q_OBJECT

public:
    // Pending events are processed before the constructor returns.
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolBar* BarraFerramentas;
    QAbstractButton* B_Sair;

protected:
    // Where a derived window places its controls, below the toolbar.
    QVBoxLayout* Corpo;

    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool TratarEnter(QWidget* foco);
    static void IrParaProximaColuna(QTableView& grade);
};
