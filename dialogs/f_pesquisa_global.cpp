// The lookup over a caller's query: the bound pattern by mode, the order by a column title and
// the picked row's fields.
#include "f_pesquisa_global.h"

#include "erro.h"
#include "f_pesquisa_global_comando.h"
#include "f_pesquisa_global_modelo.h"
#include "query.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr QLatin1String ParametroPesquisa("WordSearch");

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TF_PesquisaGlobalBase(parent),
      RadioConteudo(CriarControle<QRadioButton>(tr("Conteúdo"), "RadioConteudo", pnlPesquisa)),
      RadioIniciado(CriarControle<QRadioButton>(tr("Iniciado por"), "RadioIniciado", pnlPesquisa)),
      RadioFinalizado(
          CriarControle<QRadioButton>(tr("Finalizado por"), "RadioFinalizado", pnlPesquisa))
{
    setObjectName("F_PesquisaGlobal");
    RadioConteudo->setChecked(true);
    MontarModos();
    OrdenarPeloTitulo([this](int coluna) { OrdenarPelaColuna(coluna); });
}

void TF_PesquisaGlobal::MontarModos()
{
    auto* modos = new QHBoxLayout;
    // The three buttons share the parent pnlPesquisa, so Qt keeps just one checked and
    // PadraoPesquisa can treat RadioConteudo as the remaining case.
    for (QRadioButton* radio : {RadioConteudo, RadioIniciado, RadioFinalizado})
        modos->addWidget(radio);
    modos->addStretch();
    FPainelPesquisa->addLayout(modos);
}

// The first search comes from showEvent through AoMostrar, so FConsulta must be set before exec.
// The picked row is copied before the model is emptied, which lets GetResults answer after the
// dialog has closed.
QVariant TF_PesquisaGlobal::Open(TQuery& consulta)
{
    FConsulta = &consulta;
    FResultados.clear();
    // No column matches -1, so the first title click sorts ascending whatever FDescendente still
    // holds.
    FColunaOrdem = -1;
    Word_Search->clear();
    MostrarPainelPesquisa(WordSearch);
    if (exec() == QDialog::Accepted && LinhaAtual() >= 0)
        FResultados = Modelo().Linha(LinhaAtual());
    Modelo().Limpar();
    FConsulta = nullptr;
    return GetResults(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int indice) const
{
    // With three fields, indices 1 to 3 read positions 0 to 2, while 0 and 4 give a null value.
    return indice >= 1 && indice <= FResultados.size() ? FResultados[indice - 1] : QVariant();
}

void TF_PesquisaGlobal::Localizar()
{
    if (WordSearch)
        FConsulta->ParamByName(ParametroPesquisa).AsString(PadraoPesquisa());
    AbrirEMostrar(*FConsulta);
    AjustarColunas();
}

void TF_PesquisaGlobal::AoMostrar()
{
    Localizar();
}

QString TF_PesquisaGlobal::PadraoPesquisa() const
{
    // For " abc " the modes give "ABC%", "%ABC" and "%ABC%". An empty text leaves only the
    // wildcards.
    const QString texto = Word_Search->text().trimmed().toUpper();
    if (RadioIniciado->isChecked())
        return texto + '%';
    if (RadioFinalizado->isChecked())
        return '%' + texto;
    return '%' + texto + '%';
}

// A statement the order breaks is put back as it was, after telling the operator.
void TF_PesquisaGlobal::OrdenarPelaColuna(int coluna)
{
    // The first click on a column gives false, a second on the same one true, a third false again.
    // Another column starts ascending.
    const bool descendente = coluna == FColunaOrdem && !FDescendente;
    const QString anterior = FConsulta->SQL();
    const QString ordem = ClausulaOrdem(Modelo().Campos()[coluna], descendente);
    try {
        Reabrir(ComandoComOrdem(anterior, ordem));
    } catch (const EErro&) {
        MostrarErro(tr("Erro no filtro!"));
        Reabrir(anterior);
        return;
    }
    // Stored only once the new order has opened, so a failed one does not count as a click.
    FColunaOrdem = coluna;
    FDescendente = descendente;
}

void TF_PesquisaGlobal::Reabrir(const QString& sql)
{
    // The values are collected before SetSQL so that they outlast the change of statement. Only
    // names the new statement still has are bound again.
    QList<std::pair<QString, QVariant>> valores;
    for (const QString& nome : FConsulta->Params())
        valores.append({nome, FConsulta->ParamByName(nome).Valor()});
    FConsulta->SetSQL(sql);
    for (const auto& [nome, valor] : valores)
        if (FConsulta->TemParametro(nome))
            FConsulta->ParamByName(nome).Value(valor);
    AbrirEMostrar(*FConsulta);
}
