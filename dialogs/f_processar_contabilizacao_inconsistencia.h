// The list of the accounting inconsistencies recorded for the session, shown when the database
// refuses an operation because of them, with its printed report.
#pragma once

#include "f_single_form5.h"
#include "query.h"
#include "relatorio_inconsistencias.h"

class QLabel;
class QPrinter;
class QStandardItemModel;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT

public:
    // Reads, on CONEXAO, the current company's name and the server's date for the report.
    explicit TF_ProcessarContabilizacaoInconsistencia(const QString& conexao, QWidget* parent = nullptr);

    // Closes and reopens the inconsistency query, and fills the grid and its count.
    void AbrirConsulta();
    const QList<TInconsistencia>& Inconsistencias() const { return FInconsistencias; }
    // "&Imprime": the report on the default printer; without one, on the printer or PDF file the
    // operator chooses.
    void Imprimir();
    void ImprimirRelatorio(QPrinter& printer);

    QString sEmpresaContabil;
    QString sPeriodoContabil;
    QAbstractButton* B_Imprime;
    QTableView* Grade;
    QLabel* lblTotal;

private:
    void PreencherGrade();

    TQuery Q_Inconsistencia;
    QStandardItemModel* FModelo;
    QList<TInconsistencia> FInconsistencias;
};
