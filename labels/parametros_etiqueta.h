// The parameters a label layout's data query receives, and the printing of a template layout:
// its ZPL template for the printer's resolution filled with every row of the data query.
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TQuery;

// Data types of the label parameters (the codes shown to the operator when a value does not fit).
enum class TTipoCampo : int { Texto = 1, Inteiro = 3, Real = 6, DataHora = 11 };

struct TParametrosEtiqueta {
    QString nome;
    QVariant valor;
    TTipoCampo tipoDados = TTipoCampo::Texto;
};
using PParametrosEtiqueta = TParametrosEtiqueta*;

// Owns its entries. Statements run on the connection given at construction.
class TParametrosEtiquetaList {
public:
    explicit TParametrosEtiquetaList(const QString& conexao) : FConexao(conexao) {}

    int Add(const TParametrosEtiqueta& valor);
    PParametrosEtiqueta Get(int indice) const { return FItens.at(indice).get(); }
    int Count() const { return static_cast<int>(FItens.size()); }
    // The first entry whose name equals NOME ignoring letter case; null when none.
    PParametrosEtiqueta GetParam(const QString& nome) const;
    // Binds every parameter of Q that the list holds, with its type; the others are made null.
    // Raises EErro with the operator's message when a value does not fit its type.
    void VincularParametros(TQuery& q) const;

    // Fills the template of the template layout IDLAYOUT for RESOLUCAO ("1" 203 dpi, "2" 300 dpi,
    // "3" 600 dpi; empty: the workstation's setting) with every row of its data query (or of
    // SQLFIXA when given) and sends each label to PORTA. Raises EErro with the operator's
    // message on any failure.
    bool ImprimirEtiquetaZPL(const QString& porta, const QString& sqlFixa, QString resolucao,
                             double idLayout);

private:
    QString ResolucaoEstacao() const;
    QString FConexao;
    std::vector<std::unique_ptr<TParametrosEtiqueta>> FItens;
};

// A layout id as the operator reads it: the shortest decimal form (12, not 12.0).
QString TextoIdLayout(double id);
// The template with every "<<COLUNA>>" and "<<UNICODE COLUNA>>" of the row replaced, column by
// column, in any letter case once the placeholder is present as the column is named.
QString PreencherModelo(QString modelo, const QStringList& colunas, const QStringList& valores);
