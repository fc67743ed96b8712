// What every lookup dialog shares: the window "Pesquisa ", the grid over the rows of a query
// (the focused row white on dark blue), the search text with its button and menu, OK and
// Cancel, the grid's menu (F3 searches, Enter confirms, Esc cancels) and a double click that
// confirms. A member says how it searches; a failing search is shown to the operator.
#pragma once

#include <QDialog>
#include <functional>

class QAction;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QVBoxLayout;
class TModeloPesquisa;
class TQuery;

class TF_PesquisaGlobalBase : public QDialog {
    Q_OBJECT

public:
    QTableView* Grade;
    QWidget* pnlPesquisa;
    QLineEdit* Word_Search;
    QPushButton* B_Localiza;
    QPushButton* B_OK;
    QPushButton* B_Cancela;
    // The grid's menu.
    QAction* mnuLocalizar;
    QAction* mnuOK;
    QAction* mnuCancela;
    // The search text's menu.
    QAction* mnuLocalizarTexto;

    TModeloPesquisa& Modelo() const { return *FModelo; }
    // The row of the model the grid stands on; -1 when none.
    int LinhaAtual() const;

protected:
    explicit TF_PesquisaGlobalBase(QWidget* parent);

    // The member's search; raises EErro when its statement fails.
    virtual void Localizar() = 0;
    // What the member does once it is on screen.
    virtual void AoMostrar() = 0;
    virtual void ConfirmarPorDuploClique();

    void showEvent(QShowEvent* evento) override;

    // A modal error message with one OK button.
    void MostrarErro(const QString& texto);
    // Runs ACAO as an event of the window: a failure goes to the error dialog and no further.
    void ExecutarProtegido(const std::function<void()>& acao);
    void LocalizarProtegido();
    // Opens CONSULTA under the busy cursor and shows its rows, the grid on the first one.
    void AbrirEMostrar(TQuery& consulta);
    // Confirms the pick once the window's events reach it (also when asked while it shows).
    void ConfirmarEmSeguida();
    // Columns sized to their contents when there are more than 3 visible, else sharing the width.
    void AjustarColunas();
    // Shows or hides the search panel, its button and its menu entry.
    void MostrarPainelPesquisa(bool mostrar);
    // The grid sorts its rows itself on a click on a column title.
    void OrdenarNaGrade();
    // A click on a column title calls ORDENAR with the column, as an event of the window.
    void OrdenarPeloTitulo(const std::function<void(int coluna)>& ordenar);

    QVBoxLayout* FPainelPesquisa;
    QHBoxLayout* FLinhaPesquisa;
    QHBoxLayout* FRodape;
    QSortFilterProxyModel* FOrdenacao;

private:
    void MontarGrade();
    void MontarMenus();
    void MontarLayout();

    TModeloPesquisa* FModelo;
};

// A control of the lookup dialogs with its text and object name.
template <class TControle>
TControle* CriarControle(const QString& texto, const QString& nome, QWidget* dono)
{
    auto* controle = new TControle(texto, dono);
    controle->setObjectName(nome);
    return controle;
}

// A button that Enter does not press unless it has the focus.
QPushButton* CriarBotaoPesquisa(const QString& texto, const QString& nome, QWidget* dono);
