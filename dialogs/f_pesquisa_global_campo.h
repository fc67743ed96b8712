// The lookup by one field of a caller's SELECT statement, shared by TF_PesquisaGlobal5Report,
// TF_PesquisaGlobal5 and TF_PesquisaGlobal2: the field list, the comparison list, the search
// text compared upper-cased, lower-cased or as it is, and the statement kept by lines over a
// derived table. The search text is bound as the parameter "pesquisa"; field names are quoted.
#pragma once

#include "f_pesquisa_global_base.h"
#include "f_pesquisa_global_comando.h"

#include <QStringList>
#include <QVariant>
#include <memory>

class QComboBox;
class QRadioButton;

// Whether the search panel is shown.
enum pgStyle { pgSingle, pgWordSearch };

// How a member of the family differs.
struct TVariantePesquisa {
    QStringList comparacoes;   // the comparison list, in order
    bool confirmaUnico;        // a search that finds one row confirms it
    bool ordenaPeloTitulo;     // a click on a column title orders the statement by that column
};

// The comparisons "Iniciado", "Finalizado", "Contendo" and then the operators.
QStringList ComparacoesIniciadoPrimeiro();
// The comparisons "Contendo", "Iniciado", "Finalizado" and then the operators.
QStringList ComparacoesContendoPrimeiro();

class TF_PesquisaPorCampo : public TF_PesquisaGlobalBase {
    Q_OBJECT

public:
    QComboBox* ComboBox1;   // the search field
    QComboBox* ComboBox2;   // the comparison
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;

    ~TF_PesquisaPorCampo() override;

    // The connection the dialog's query runs on.
    void DefinirConexao(const QString& conexao) { FConexao = conexao; }
    const QString& Conexao() const { return FConexao; }
    // The statement as last opened; empty while the dialog is closed.
    QString Comando() const;
    // The comparison OPERADOR of the search condition against the SQL expression VALOR.
    QString Predicado(const QString& operador, const QString& valor) const;

protected:
    TF_PesquisaPorCampo(const TVariantePesquisa& variante, QWidget* parent);

    // Opens the caller's statement SQL, fills the field list and chooses the 1-based
    // DEFAULTFIELD and DEFAULTOPERATOR; STYLE shows or hides the search panel.
    void Preparar(const QString& sql, pgStyle style, int defaultField, int defaultOperator);
    // Prepares the dialog as Preparar does, shows it and returns the picked row's field at
    // 1-based RESULTFIELD, or null; ORDERFIELD, when given, orders every search.
    QVariant AbrirUmValor(const QString& sql, int resultField, const QString& orderField,
                          pgStyle style, int defaultField, int defaultOperator);
    void Fechar();

    void Localizar() override;
    void AoMostrar() override;
    virtual bool CampoPesquisavel(const QString& nome) const;
    virtual bool ColunaVisivel(const QString& nome) const;
    // Whether a search may run now.
    virtual bool PodeLocalizar();
    // The status filter line ("AND ..."); empty for none.
    virtual QString FiltroSituacao() const;

private:
    void MontarPainel();
    void PreencherCampos();
    void AbrirComando();
    void OrdenarPelaColuna(int coluna);
    QString CondicaoPesquisa() const;
    QString ValorPesquisa() const;
    bool ComparaPorPadrao() const;
    bool GlobNoSQLite() const;

    TVariantePesquisa FVariante;
    QString FConexao;
    std::unique_ptr<TQuery> FConsulta;
    TComandoPesquisa FComando;
    QString FOrdemInicial;
    QString FValorPesquisa;
};
