// The report lookup: status filter, multiple selection and the list of picked values.
#include "f_pesquisa_global5_report.h"

#include "erro.h"
#include "f_pesquisa_global_modelo.h"
#include "query.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>

namespace {

constexpr QLatin1String CampoSelecao("SEL");

QPushButton* CriarBotaoSelecao(const QString& dica, const QString& nome, QWidget* dono)
{
    QPushButton* botao = CriarBotaoPesquisa(dica, nome, dono);
    botao->setToolTip(dica);
    return botao;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaPorCampo({ComparacoesIniciadoPrimeiro(), true, false}, parent),
      pnlAtivo(new QWidget(this)),
      chkAtivos(CriarControle<QCheckBox>(tr("Ativos"), "chkAtivos", pnlAtivo)),
      chkInativos(CriarControle<QCheckBox>(tr("Inativos"), "chkInativos", pnlAtivo)),
      pnlMultiplasSelecao(new QWidget(this)),
      b_SelecionarTodos(CriarBotaoSelecao(tr("Selecionar Todos"), "b_SelecionarTodos",
                                          pnlMultiplasSelecao)),
      b_DesmarcarTodos(CriarBotaoSelecao(tr("Desmarcar Todos"), "b_DesmarcarTodos",
                                         pnlMultiplasSelecao)),
      b_InverterSelecao(CriarBotaoSelecao(tr("Inverter Seleção"), "b_InverterSelecao",
                                          pnlMultiplasSelecao))
{
    setObjectName("F_PesquisaGlobal5Report");
    chkAtivos->setChecked(true);
    MontarPaineis();
    OrdenarNaGrade();
    // Connected to clicked, which setChecked does not emit, so AoMostrar can reset the boxes
    // without starting extra searches.
    for (QCheckBox* caixa : {chkAtivos, chkInativos})
        connect(caixa, &QCheckBox::clicked, this, &TF_PesquisaGlobal5Report::LocalizarProtegido);
    connect(b_SelecionarTodos, &QPushButton::clicked, this,
            [this] { MarcarLinhas([](bool) { return true; }); });
    connect(b_DesmarcarTodos, &QPushButton::clicked, this,
            [this] { MarcarLinhas([](bool) { return false; }); });
    connect(b_InverterSelecao, &QPushButton::clicked, this,
            [this] { MarcarLinhas([](bool selecionada) { return !selecionada; }); });
}

void TF_PesquisaGlobal5Report::MontarPaineis()
{
    pnlAtivo->setObjectName("pnlAtivo");
    pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
    auto* situacao = new QHBoxLayout(pnlAtivo);
    situacao->setContentsMargins(0, 0, 0, 0);
    situacao->addWidget(chkAtivos);
    situacao->addWidget(chkInativos);
    auto* selecao = new QHBoxLayout(pnlMultiplasSelecao);
    selecao->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* botao : {b_SelecionarTodos, b_DesmarcarTodos, b_InverterSelecao})
        selecao->addWidget(botao);
    // The base footer starts with a stretch, so positions 0 and 1 put both panels at the left and
    // keep OK and Cancela at the right.
    FRodape->insertWidget(0, pnlMultiplasSelecao);
    FRodape->insertWidget(1, pnlAtivo);
}

// The status and selection fields are set on the model before Preparar receives the statement.
// Accepting with nothing ticked among several rows returns an empty list, while cancelling or an
// EErro from Preparar returns nullopt.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    const TParametrosPesquisa& p = parametrosPesquisa;
    pnlMultiplasSelecao->setVisible(p.utilizaMultiplasSelecao);
    AdotarCampoAtivo();
    Modelo().DefinirCampoSelecao(p.utilizaMultiplasSelecao ? CampoSelecao : QString());
    // Drops the column order the operator may have left in the grid at the previous Open.
    OrdenarNaGrade();
    try {
        Preparar(p.Sql, p.Style, p.DefaultField.toInt(), p.DefaultOperator.toInt());
    } catch (const EErro&) {
        parametrosPesquisa = {};
        return std::nullopt;
    }
    std::optional<QStringList> resultado;
    // Read before the parameters are reset, because Resultados depends on ResultField and
    // utilizaMultiplasSelecao.
    if (exec() == QDialog::Accepted)
        resultado = Resultados();
    parametrosPesquisa = {};
    Fechar();
    return resultado;
}

// A statement that names ATIVO marks its rows by that field unless the caller named another.
void TF_PesquisaGlobal5Report::AdotarCampoAtivo()
{
    // A reference, so the adopted name lands in parametrosPesquisa, where CampoPesquisavel and
    // FiltroSituacao read it.
    QString& campo = parametrosPesquisa.nomeCampoAtivo;
    if (campo.isEmpty() && parametrosPesquisa.Sql.toUpper().contains("ATIVO"))
        campo = "ATIVO";
    pnlAtivo->setVisible(!campo.isEmpty());
    Modelo().DefinirCampoSituacao(campo);
}

// Keeps the status field out of the search, and SEL too when several rows may be picked. With
// single selection a field named SEL is searchable like the others.
bool TF_PesquisaGlobal5Report::CampoPesquisavel(const QString& nome) const
{
    const bool situacao = nome.compare(parametrosPesquisa.nomeCampoAtivo, Qt::CaseInsensitive) == 0;
    const bool selecao = MultiplaSelecao() && nome.compare(CampoSelecao, Qt::CaseInsensitive) == 0;
    return !situacao && !selecao;
}

bool TF_PesquisaGlobal5Report::PodeLocalizar()
{
    // isHidden tells whether the panel itself was hidden, even while the dialog is not on screen.
    // A hidden panel means there is no status to choose.
    if (pnlAtivo->isHidden() || chkAtivos->isChecked() || chkInativos->isChecked())
        return true;
    QMessageBox::information(this, tr("Informação"),
                             tr("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                             QMessageBox::Ok);
    return false;
}

// Both boxes alike means no restriction. With only Inativos ticked and the field ATIVO, the
// condition compares that field with 0; with only Ativos, with 1. The text starts with AND, so it
// has to follow another condition.
QString TF_PesquisaGlobal5Report::FiltroSituacao() const
{
    if (pnlAtivo->isHidden() || chkAtivos->isChecked() == chkInativos->isChecked())
        return {};
    const QString campo = Modelo().NomeNoResultado(parametrosPesquisa.nomeCampoAtivo);
    return "AND " + IdentificadorSQL(campo) + (chkAtivos->isChecked() ? " = 1" : " = 0");
}

void TF_PesquisaGlobal5Report::AoMostrar()
{
    // Each showing starts again with active rows only, set before the search so that
    // FiltroSituacao sees it.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    Localizar();
}

// With multiple selection the row is ticked before accepting, so it is returned together with the
// rows ticked earlier.
void TF_PesquisaGlobal5Report::ConfirmarPorDuploClique()
{
    if (MultiplaSelecao() && LinhaAtual() >= 0)
        Modelo().Selecionar(LinhaAtual(), true);
    accept();
}

void TF_PesquisaGlobal5Report::MarcarLinhas(const std::function<bool(bool selecionada)>& marcar)
{
    // Walks the model and not the sorted grid, so the marks do not depend on the order on screen.
    for (int linha = 0; linha < Modelo().rowCount(); ++linha)
        Modelo().Selecionar(linha, marcar(Modelo().Selecionada(linha)));
}

QString TF_PesquisaGlobal5Report::TextoCampo(int linha, int campo) const
{
    // A field outside the row gives an empty text. A ResultField that is not a number becomes 0,
    // then -1, and ends here.
    if (campo < 0 || campo >= Modelo().columnCount())
        return {};
    return TCampo(Modelo().Campos()[campo], Modelo().Linha(linha)[campo]).AsString();
}

// ResultField counts from 1 and the model from 0, so the default 1 reads field 0. A single
// selection without a current row gives an empty list.
QStringList TF_PesquisaGlobal5Report::Resultados() const
{
    const int campo = parametrosPesquisa.ResultField.toInt() - 1;
    if (!MultiplaSelecao())
        return LinhaAtual() < 0 ? QStringList() : QStringList{TextoCampo(LinhaAtual(), campo)};
    // A lone row is returned even when it is not ticked.
    if (Modelo().rowCount() == 1)
        return {TextoCampo(0, campo)};
    QStringList valores;
    // The values follow the model's row order, whatever column the grid is sorted by.
    for (int linha = 0; linha < Modelo().rowCount(); ++linha)
        if (Modelo().Selecionada(linha))
            valores.append(TextoCampo(linha, campo));
    return valores;
}
