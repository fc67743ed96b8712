// The lookup of reports: the caller fills parametrosPesquisa and calls Open, which returns the
// result field of the picked row, or of every row ticked in the selection field SEL, as texts.
// A status field shows the "Ativos" / "Inativos" filter and draws inactive rows in red; the
// grid sorts by a column title itself.
#pragma once

#include "f_pesquisa_global_campo.h"

#include <functional>
#include <optional>

class QCheckBox;

// The search of the report lookup; every field is back to its default after each Open.
struct TParametrosPesquisa {
    QString Sql;                        // the caller's SELECT statement
    QVariant ResultField = 1;           // 1-based field whose value is returned
    QVariant DefaultField = 2;          // 1-based item of the field list chosen at first
    QVariant DefaultOperator = 3;       // 1-based item of the comparison list chosen at first
    QString nomeCampoAtivo;             // field that marks a row active (1); empty for none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;  // several rows, through the selection field SEL
};

class TF_PesquisaGlobal5Report : public TF_PesquisaPorCampo {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;

    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    QWidget* pnlMultiplasSelecao;
    QPushButton* b_SelecionarTodos;
    QPushButton* b_DesmarcarTodos;
    QPushButton* b_InverterSelecao;

    // Shows the rows of parametrosPesquisa.Sql and returns the picked values in row order;
    // nothing when the operator cancels or the statement fails.
    std::optional<QStringList> Open();

protected:
    bool CampoPesquisavel(const QString& nome) const override;
    bool PodeLocalizar() override;
    QString FiltroSituacao() const override;
    void AoMostrar() override;
    void ConfirmarPorDuploClique() override;

private:
    void MontarPaineis();
    void AdotarCampoAtivo();
    // Sets every row's selection to what MARCAR says for its current one.
    void MarcarLinhas(const std::function<bool(bool selecionada)>& marcar);
    QStringList Resultados() const;
    // The text of the field at 0-based CAMPO in model row LINHA.
    QString TextoCampo(int linha, int campo) const;
    bool MultiplaSelecao() const { return parametrosPesquisa.utilizaMultiplasSelecao; }
};
