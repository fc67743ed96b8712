// The lookup by one field: field and comparison lists, case choice, the search condition with
// its bound text, and the order by a column title.
#include "f_pesquisa_global_campo.h"

#include "conexao.h"
#include "erro.h"
#include "f_pesquisa_global_modelo.h"
#include "query.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The dialogs are built while the library loads, so these are ready before any other global.
constexpr QLatin1String ParametroPesquisa("pesquisa");
constexpr QLatin1String Contendo("Contendo");

// Predicado tests this list first: what is here goes into the statement as written, with no
// wildcard around the value.
const QStringList& Operadores()
{
    static const QStringList operadores{"=", "<", "<=", ">", ">=", "<>"};
    return operadores;
}

// These comparisons become LIKE or GLOB, so they are also the ones whose typed text ValorPesquisa
// turns into a pattern.
const QStringList& ComparacoesPorPadrao()
{
    static const QStringList comparacoes{"Iniciado", "Finalizado", Contendo};
    return comparacoes;
}

// PostgreSQL has no UPPER, LOWER or LIKE for numbers and dates, so the field and the bound value
// are cast to text before they meet one.
QString ComoTexto(const QString& expressao)
{
    return "CAST(" + expressao + " AS TEXT)";
}

// INDICE when it names an item of a list of QUANTIDADE, else the first item.
int ItemValido(int indice, int quantidade)
{
    return indice >= 0 && indice < quantidade ? indice : 0;
}

} // namespace

QStringList ComparacoesIniciadoPrimeiro()
{
    return ComparacoesPorPadrao() + Operadores();
}

QStringList ComparacoesContendoPrimeiro()
{
    QStringList comparacoes = ComparacoesIniciadoPrimeiro();
    // "Contendo" is found at index 2 and moved to 0; the others keep their order behind it.
    comparacoes.move(comparacoes.indexOf(Contendo), 0);
    return comparacoes;
}

TF_PesquisaPorCampo::TF_PesquisaPorCampo(const TVariantePesquisa& variante, QWidget* parent)
    : TF_PesquisaGlobalBase(parent),
      ComboBox1(new QComboBox(pnlPesquisa)),
      ComboBox2(new QComboBox(pnlPesquisa)),
      RadioMaiuscula(
          CriarControle<QRadioButton>(tr("&Maiúsculas"), "RadioMaiuscula", pnlPesquisa)),
      RadioMinuscula(
          CriarControle<QRadioButton>(tr("Mi&núsculas"), "RadioMinuscula", pnlPesquisa)),
      RadioIdentico(CriarControle<QRadioButton>(tr("&Idêntico"), "RadioIdentico", pnlPesquisa)),
      FVariante(variante)
{
    ComboBox1->setObjectName("ComboBox1");
    ComboBox2->setObjectName("ComboBox2");
    ComboBox2->addItems(FVariante.comparacoes);
    RadioMaiuscula->setChecked(true);
    MontarPainel();
    if (FVariante.ordenaPeloTitulo)
        OrdenarPeloTitulo([this](int coluna) { OrdenarPelaColuna(coluna); });
}

// Defined here because destroying the unique_ptr needs the complete TQuery, which the header only
// declares.
TF_PesquisaPorCampo::~TF_PesquisaPorCampo() = default;

void TF_PesquisaPorCampo::MontarPainel()
{
    FLinhaPesquisa->insertWidget(0, ComboBox1);
    FLinhaPesquisa->insertWidget(1, ComboBox2);
    auto* caixa = new QHBoxLayout;
    for (QRadioButton* radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        caixa->addWidget(radio);
    caixa->addStretch();
    FPainelPesquisa->addLayout(caixa);
}

QString TF_PesquisaPorCampo::Comando() const
{
    return FConsulta ? FConsulta->SQL() : QString();
}

// The wildcards are joined in SQL, outside the bound text: "Contendo" on :pesquisa gives LIKE '%'
// || :pesquisa || '%'. The arg() call with several arguments replaces all markers in one pass, so
// a % inside an argument is not taken for a marker.
QString TF_PesquisaPorCampo::Predicado(const QString& operador, const QString& valor) const
{
    if (Operadores().contains(operador))
        return operador + ' ' + valor;
    const QString comparacao = GlobNoSQLite() ? "GLOB" : "LIKE";
    const QString coringa = GlobNoSQLite() ? "'*'" : "'%'";
    if (operador == Contendo)
        return QString("%1 %2 || %3 || %2").arg(comparacao, coringa, valor);
    if (operador == "Iniciado")
        return QString("%1 %3 || %2").arg(comparacao, coringa, valor);
    if (operador == "Finalizado")
        return QString("%1 %2 || %3").arg(comparacao, coringa, valor);
    throw EErro(QString("Comparação \"%1\" desconhecida.").arg(operador));
}

void TF_PesquisaPorCampo::Preparar(const QString& sql, pgStyle style, int defaultField,
                                   int defaultOperator)
{
    FConsulta = std::make_unique<TQuery>(FConexao);
    // With no condition and no order the caller's statement opens whole, which is how the field
    // names become known before any search.
    FComando = {sql, {}, {}, {}};
    FOrdemInicial.clear();
    try {
        AbrirComando();
    } catch (...) {
        // A failed opening leaves the dialog closed, with no query and no rows, and the caller
        // still gets the error.
        Fechar();
        throw;
    }
    PreencherCampos();
    // The position counts the entries of the list, not the result's columns: 3 picks index 2,
    // while 0 or a number past the end falls back to the first entry. The list must already be
    // filled.
    ComboBox1->setCurrentIndex(ItemValido(defaultField - 1, ComboBox1->count()));
    ComboBox2->setCurrentIndex(ItemValido(defaultOperator - 1, ComboBox2->count()));
    MostrarPainelPesquisa(style == pgWordSearch);
}

void TF_PesquisaPorCampo::PreencherCampos()
{
    ComboBox1->clear();
    const QStringList& campos = Modelo().Campos();
    for (int c = 0; c < campos.size(); ++c) {
        if (CampoPesquisavel(campos[c]))
            ComboBox1->addItem(campos[c]);
        Grade->setColumnHidden(c, !ColunaVisivel(campos[c]));
    }
    // Runs after the hiding because the way columns are sized depends on how many are visible.
    AjustarColunas();
}

QVariant TF_PesquisaPorCampo::AbrirUmValor(const QString& sql, int resultField,
                                           const QString& orderField, pgStyle style,
                                           int defaultField, int defaultOperator)
{
    Preparar(sql, style, defaultField, defaultOperator);
    // Set after Preparar, which clears the order and loads the field names. Quoted names are
    // case-sensitive on PostgreSQL, so "nome" has to become "NOME" when the result spells it that
    // way.
    if (!orderField.isEmpty())
        FOrdemInicial = ClausulaOrdem(Modelo().NomeNoResultado(orderField));
    const bool confirmado = exec() == QDialog::Accepted;
    // The row and its value are read before Fechar empties the model. A cancelled dialog, no
    // current row or a resultField outside 1 to the column count gives a null value.
    const int linha = LinhaAtual();
    const bool existe = resultField >= 1 && resultField <= Modelo().columnCount();
    const QVariant valor = confirmado && linha >= 0 && existe
                               ? Modelo().Linha(linha)[resultField - 1] : QVariant();
    Fechar();
    return valor;
}

void TF_PesquisaPorCampo::Fechar()
{
    FConsulta.reset();
    Modelo().Limpar();
}

void TF_PesquisaPorCampo::Localizar()
{
    if (!PodeLocalizar())
        return;
    // The whole command is rebuilt around the same base statement, so an order chosen by a column
    // title gives way to the initial one.
    FComando = {FComando.sqlBase, "WHERE " + CondicaoPesquisa(), FOrdemInicial, FiltroSituacao()};
    FValorPesquisa = ValorPesquisa();
    AbrirComando();
    // AoMostrar also searches, so the single row may turn up while the window is still opening;
    // the confirmation waits for its events.
    if (FVariante.confirmaUnico && Modelo().rowCount() == 1)
        ConfirmarEmSeguida();
}

void TF_PesquisaPorCampo::AoMostrar()
{
    // With nothing typed, a pattern comparison lists the rows whose chosen field is not Null.
    Localizar();
}

bool TF_PesquisaPorCampo::CampoPesquisavel(const QString&) const
{
    return true;
}

bool TF_PesquisaPorCampo::ColunaVisivel(const QString&) const
{
    return true;
}

bool TF_PesquisaPorCampo::PodeLocalizar()
{
    return true;
}

QString TF_PesquisaPorCampo::FiltroSituacao() const
{
    return {};
}

void TF_PesquisaPorCampo::AbrirComando()
{
    FConsulta->SetSQL(FComando.Texto());
    // Preparar opens the statement before there is a search condition, so the parameter may be
    // absent; CondicaoPesquisa always brings it in.
    if (FConsulta->TemParametro(ParametroPesquisa))
        FConsulta->ParamByName(ParametroPesquisa).AsString(FValorPesquisa);
    AbrirEMostrar(*FConsulta);
}

void TF_PesquisaPorCampo::OrdenarPelaColuna(int coluna)
{
    // Only the order changes. The condition and FValorPesquisa stay those of the last search, even
    // if the operator has typed something else since.
    FComando.ordem = ClausulaOrdem(Modelo().Campos()[coluna]);
    AbrirComando();
}

// The chosen field against the bound text: both upper-cased, both lower-cased, or both as they
// are (a pattern match then reads the field as text).
QString TF_PesquisaPorCampo::CondicaoPesquisa() const
{
    const QString campo = IdentificadorSQL(ComboBox1->currentText());
    const QString valor = ':' + QString(ParametroPesquisa);
    const QString operador = ComboBox2->currentText();
    if (RadioIdentico->isChecked()) {
        // The field stays uncast here and is compared in its own type. Under the two case choices
        // it is compared as text, where '10' comes before '9'.
        if (!ComparaPorPadrao())
            return campo + ' ' + Predicado(operador, valor);
        return ComoTexto(campo) + ' ' + Predicado(operador, ComoTexto(valor));
    }
    const QString funcao = RadioMaiuscula->isChecked() ? "UPPER" : "LOWER";
    // For the field Nome, "Iniciado" and upper case this gives UPPER(CAST("Nome" AS TEXT)) LIKE
    // UPPER(CAST(:pesquisa AS TEXT)) || '%'.
    return QString("%1(%2) %3").arg(funcao, ComoTexto(campo),
                                    Predicado(operador, funcao + '(' + ComoTexto(valor) + ')'));
}

// The trimmed search text, an empty one bound as a text and not as Null.
QString TF_PesquisaPorCampo::ValorPesquisa() const
{
    const QString texto = Word_Search->text().trimmed();
    const TDriverBanco driver = TConexao::Dialeto(FConexao)->Driver();
    // Only a pattern match needs the conversion; an operator must compare the text exactly as
    // typed. The case flag is the same radio button GlobNoSQLite reads, so GLOB and its wildcards
    // are chosen together.
    const QString valor =
        ComparaPorPadrao() ? PadraoDigitado(texto, driver, RadioIdentico->isChecked()) : texto;
    // LIKE against Null matches no row, so an empty search would otherwise empty the grid.
    return valor.isNull() ? QString("") : valor;
}

bool TF_PesquisaPorCampo::ComparaPorPadrao() const
{
    return ComparacoesPorPadrao().contains(ComboBox2->currentText());
}

// SQLite's LIKE ignores the case of letters; the case-sensitive match there is GLOB.
bool TF_PesquisaPorCampo::GlobNoSQLite() const
{
    return RadioIdentico->isChecked()
           && TConexao::Dialeto(FConexao)->Driver() == TDriverBanco::SQLite;
}
