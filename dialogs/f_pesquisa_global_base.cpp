// The frame of the lookup dialogs: grid, search text, buttons, menus and error handling.
#include "f_pesquisa_global_base.h"

#include "aplicacao_estacao.h"

#include "erro.h"
#include "f_pesquisa_global_modelo.h"
#include "query.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The focused row's background (6956042).
const QColor CorLinhaFocada(10, 36, 106);

// The wait cursor while it lives.
class TCursorOcupado {
public:
    // Qt stacks override cursors, so each one set here needs exactly one restore. The destructor
    // gives it also when an exception leaves the scope, and a copy would restore twice.
    TCursorOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorOcupado() { QApplication::restoreOverrideCursor(); }
    TCursorOcupado(const TCursorOcupado&) = delete;
    TCursorOcupado& operator=(const TCursorOcupado&) = delete;
};

QAction* CriarAcao(const QString& texto, QList<QKeySequence> teclas, QWidget* dono)
{
    auto* acao = new QAction(texto, dono);
    acao->setShortcuts(teclas);
    // The keys work only while the owning widget has the focus. This lets Enter confirm in the
    // grid and search in the text field.
    acao->setShortcutContext(Qt::WidgetShortcut);
    dono->addAction(acao);
    return acao;
}

// Built on first use: the dialogs are created while the library loads.
QList<QKeySequence> TeclasEnter()
{
    return {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)};
}

} // namespace

TF_PesquisaGlobalBase::TF_PesquisaGlobalBase(QWidget* parent)
    : QDialog(parent),
      Grade(new QTableView(this)),
      pnlPesquisa(new QWidget(this)),
      Word_Search(new QLineEdit(pnlPesquisa)),
      B_Localiza(CriarBotaoPesquisa(tr("&Localizar"), "B_Localiza", pnlPesquisa)),
      B_OK(CriarBotaoPesquisa(tr("&OK"), "B_OK", this)),
      B_Cancela(CriarBotaoPesquisa(tr("&Cancela"), "B_Cancela", this)),
      FOrdenacao(new QSortFilterProxyModel(this)),
      FModelo(new TModeloPesquisa(this))
{
    setWindowTitle(tr("Pesquisa "));
    resize(640, 420);
    pnlPesquisa->setObjectName("pnlPesquisa");
    Word_Search->setObjectName("Word_Search");
    B_Localiza->setToolTip(tr("Localiza um registro"));
    B_Localiza->setEnabled(false);
    // The button follows the text, and clearing the field disables it. The F3 and Enter actions do
    // not depend on it and can search with an empty text.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& texto) { B_Localiza->setEnabled(!texto.isEmpty()); });
    connect(B_Localiza, &QPushButton::clicked, this, &TF_PesquisaGlobalBase::LocalizarProtegido);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(B_Cancela, &QPushButton::clicked, this, &QDialog::reject);
    MontarGrade();
    MontarMenus();
    MontarLayout();
}

void TF_PesquisaGlobalBase::MontarGrade()
{
    Grade->setObjectName("Grade");
    FOrdenacao->setSourceModel(FModelo);
    // Sorting compares what the model returns for UserRole and not the displayed text.
    FOrdenacao->setSortRole(Qt::UserRole);
    Grade->setModel(FOrdenacao);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setSelectionMode(QAbstractItemView::SingleSelection);
    Grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grade->verticalHeader()->hide();
    QPalette cores = Grade->palette();
    // The inactive group gets the colours too, so the row stays marked while another window is
    // active.
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        cores.setColor(grupo, QPalette::Highlight, CorLinhaFocada);
        cores.setColor(grupo, QPalette::HighlightedText, Qt::white);
    }
    Grade->setPalette(cores);
    // Goes through a lambda to the virtual method, so a derived dialog's own double-click handling
    // runs.
    connect(Grade, &QTableView::doubleClicked, this, [this] { ConfirmarPorDuploClique(); });
}

void TF_PesquisaGlobalBase::MontarMenus()
{
    mnuLocalizar = CriarAcao(tr("&Localizar"), {QKeySequence(Qt::Key_F3)}, Grade);
    mnuOK = CriarAcao(tr("OK"), TeclasEnter(), Grade);
    mnuCancela = CriarAcao(tr("Cancela"), {QKeySequence(Qt::Key_Escape)}, Grade);
    mnuLocalizarTexto = CriarAcao(tr("Localizar"), TeclasEnter(), Word_Search);
    // The actions added to each widget also form its context menu. In Word_Search they replace the
    // usual editing menu.
    Grade->setContextMenuPolicy(Qt::ActionsContextMenu);
    Word_Search->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(mnuLocalizar, &QAction::triggered, this, &TF_PesquisaGlobalBase::LocalizarProtegido);
    connect(mnuOK, &QAction::triggered, this, &QDialog::accept);
    connect(mnuCancela, &QAction::triggered, this, &QDialog::reject);
    connect(mnuLocalizarTexto, &QAction::triggered, this,
            &TF_PesquisaGlobalBase::LocalizarProtegido);
}

void TF_PesquisaGlobalBase::MontarLayout()
{
    // The search line, its panel layout and the footer are kept as members because derived dialogs
    // add to them: TF_PesquisaGlobal puts its modes in the panel, the report lookup its panels in
    // the footer.
    FLinhaPesquisa = new QHBoxLayout;
    FLinhaPesquisa->addWidget(Word_Search, 1);
    FLinhaPesquisa->addWidget(B_Localiza);
    FPainelPesquisa = new QVBoxLayout(pnlPesquisa);
    FPainelPesquisa->setContentsMargins(0, 0, 0, 0);
    FPainelPesquisa->addLayout(FLinhaPesquisa);
    FRodape = new QHBoxLayout;
    FRodape->addStretch();
    FRodape->addWidget(B_OK);
    FRodape->addWidget(B_Cancela);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pnlPesquisa);
    layout->addWidget(Grade, 1);
    layout->addLayout(FRodape);
}

// Turns the grid's position into the model's row, since a sort makes them differ. Without a
// current row the index is invalid and the result is -1, which callers have to check.
int TF_PesquisaGlobalBase::LinhaAtual() const
{
    return FOrdenacao->mapToSource(Grade->currentIndex()).row();
}

void TF_PesquisaGlobalBase::ConfirmarPorDuploClique()
{
    accept();
}

// Each showing runs AoMostrar, which is where the derived dialogs start their first search. It is
// guarded because an exception must not leave a Qt event handler.
void TF_PesquisaGlobalBase::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (pnlPesquisa->isVisibleTo(this))
        Word_Search->setFocus();
    else
        Grade->setFocus();
    ExecutarProtegido([this] { AoMostrar(); });
}

// The way from Qt's signals and events into code that may throw. An exception derived from
// std::exception goes to TratarExcecao with this dialog; other types pass through.
void TF_PesquisaGlobalBase::ExecutarProtegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const std::exception& erro) {
        TratarExcecao(this, erro);
    }
}

void TF_PesquisaGlobalBase::LocalizarProtegido()
{
    ExecutarProtegido([this] { Localizar(); });
}

// The inner block ends the wait cursor as soon as the query has opened or failed. If Open throws,
// the model is not loaded with the new result. The first row in grid order becomes current, so OK
// has a row to return without a click.
void TF_PesquisaGlobalBase::AbrirEMostrar(TQuery& consulta)
{
    {
        const TCursorOcupado cursor;
        consulta.Open();
    }
    FModelo->Carregar(consulta);
    if (FOrdenacao->rowCount() > 0)
        Grade->setCurrentIndex(FOrdenacao->index(0, 0));
}

// The acceptance is queued, so it runs from the event loop after the current search or show event
// has returned. The operator may have closed the dialog by then, hence the test for visibility.
void TF_PesquisaGlobalBase::ConfirmarEmSeguida()
{
    QMetaObject::invokeMethod(this, [this] {
        if (isVisible())
            accept();
    }, Qt::QueuedConnection);
}

// Up to three visible columns share the grid's width; more are fitted to their contents and can be
// resized. Five fields with two hidden count as three and are stretched. It needs the loaded
// columns, so it runs after AbrirEMostrar.
void TF_PesquisaGlobalBase::AjustarColunas()
{
    QHeaderView* titulos = Grade->horizontalHeader();
    int visiveis = 0;
    for (int c = 0; c < FModelo->columnCount(); ++c)
        visiveis += Grade->isColumnHidden(c) ? 0 : 1;
    if (visiveis > 3) {
        // Set before resizing, because stretched columns ignore a width given to them.
        titulos->setSectionResizeMode(QHeaderView::Interactive);
        Grade->resizeColumnsToContents();
    } else {
        titulos->setSectionResizeMode(QHeaderView::Stretch);
    }
}

void TF_PesquisaGlobalBase::MostrarPainelPesquisa(bool mostrar)
{
    pnlPesquisa->setVisible(mostrar);
    // F3 goes off together with the panel, so the grid offers no text search while the field is
    // hidden.
    mnuLocalizar->setVisible(mostrar);
    mnuLocalizar->setEnabled(mostrar);
}

// Enabling sorting orders the grid at once by the header's current column. Column -1 then puts the
// proxy back into the model's own order, so rows appear as the query gave them until a title is
// clicked.
void TF_PesquisaGlobalBase::OrdenarNaGrade()
{
    Grade->setSortingEnabled(true);
    Grade->sortByColumn(-1, Qt::AscendingOrder);
}

// For dialogs that order through the statement instead of the grid. The handler is copied into the
// connection and so outlives the call. Each call adds another connection, so it belongs in a
// constructor.
void TF_PesquisaGlobalBase::OrdenarPeloTitulo(const std::function<void(int coluna)>& ordenar)
{
    Grade->horizontalHeader()->setSectionsClickable(true);
    connect(Grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, ordenar](int coluna) { ExecutarProtegido([&] { ordenar(coluna); }); });
}

void TF_PesquisaGlobalBase::MostrarErro(const QString& texto)
{
    QMessageBox::critical(this, tr("Erro"), texto, QMessageBox::Ok);
}

QPushButton* CriarBotaoPesquisa(const QString& texto, const QString& nome, QWidget* dono)
{
    auto* botao = CriarControle<QPushButton>(texto, nome, dono);
    // In a QDialog an auto-default button can be pressed by Enter. Turning that off leaves the key
    // to the actions made in MontarMenus.
    botao->setAutoDefault(false);
    return botao;
}
