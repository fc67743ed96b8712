// The printed list of the accounting inconsistencies: title, company and period on top of every
// page, one line per inconsistency with its whole description over as many lines as it takes,
// and a footer with the maker's caption, the print date and the page number.
#pragma once

#include "erro_planta.h"

#include <QList>
#include <QString>

class QPainter;
class QPrinter;

// One recorded inconsistency, its values as the list shows them.
class TRelatorioInconsistencias {
public:
    TRelatorioInconsistencias(const QString& empresa, const QString& periodo,
                              const QList<TInconsistencia>& linhas);

    // Prints on A4 portrait paper (margins 6.35 mm, 19.05 mm at the bottom); raises EErro when
    // the printer cannot start.
    void Imprimir(QPrinter& printer);

private:
    void IniciarPagina();
    void ImprimirCabecalho();
    void ImprimirRodape();
    void ImprimirLinha(const TInconsistencia& linha);
    qreal DisporColunas(const QStringList& textos, bool imprimir);

    QString FEmpresa;
    QString FPeriodo;
    QList<TInconsistencia> FLinhas;
    QPainter* FPainter = nullptr;
    QPrinter* FPrinter = nullptr;
    int FPagina = 0;
    qreal FY = 0;
};
