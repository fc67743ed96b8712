/*
 * Lists accounting inconsistencies in a read-only grid with a count, and prints them. The
 * constructor prepares the headings, the company name and the report period but reads no rows;
 * those arrive when AbrirConsulta runs the query and copies them into FInconsistencias. The grid
 * and the report are both filled from that list, so a printout shows the rows of the last
 * AbrirConsulta without querying again.
 */
#include "f_processar_contabilizacao_inconsistencia.h"

#include "consultas_servidor.h"

#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The titles are just marked for translation here; PreencherGrade translates them when it fills
// the grid. Their order must match the cells built by ItensGrade, since heading and cell meet by
// position alone.
const char* const TitulosGrade[] = {
    QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Empresa"),
    QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Data"),
    QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Chave"),
    QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Espécie"),
    QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Documento"),
    QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Descrição")};
const QString FormatoData = "dd/MM/yyyy";

QList<QStandardItem*> ItensGrade(const TInconsistencia& linha)
{
    QList<QStandardItem*> itens;
    for (const QString& texto : {linha.empresa, linha.data, linha.chave, linha.especie,
                                 linha.documento, linha.descricao}) {
        auto* item = new QStandardItem(texto);
        // An edit in a cell would change the model but not FInconsistencias, which the report
        // prints.
        item->setEditable(false);
        itens.append(item);
    }
    return itens;
}

QAbstractButton* CriarBotaoImprime(QToolBar& barra)
{
    auto* botao = new QToolButton(&barra);
    botao->setObjectName("B_Imprime");
    botao->setText(TF_ProcessarContabilizacaoInconsistencia::tr("&Imprime"));
    botao->setToolTip(TF_ProcessarContabilizacaoInconsistencia::tr("Imprimir o relatório"));
    barra.addWidget(botao);
    return botao;
}

} // namespace

// The base constructor has already created BarraFerramentas when CriarBotaoImprime runs, so the
// print button lands after B_Sair.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(
    const QString& conexao, QWidget* parent)
    : TF_Single_Form5(parent), B_Imprime(CriarBotaoImprime(*BarraFerramentas)),
      Grade(new QTableView(this)), lblTotal(new QLabel(this)),
      Q_Inconsistencia(conexao, SQLInconsistencias), FModelo(new QStandardItemModel(this))
{
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setWindowTitle(tr("Inconsistências Contábeis"));
    resize(885, 560);
    Grade->setObjectName("Grade");
    Grade->setModel(FModelo);
    Grade->horizontalHeader()->setStretchLastSection(true);
    lblTotal->setObjectName("lblTotal");
    Corpo->addWidget(Grade, 1);
    Corpo->addWidget(lblTotal);
    connect(B_Imprime, &QAbstractButton::clicked, this, &TF_ProcessarContabilizacaoInconsistencia::Imprimir);

    sEmpresaContabil = NomeEmpresa(conexao, EmpresaAtual(conexao).toDouble());
    const QString hoje = DataServidor(conexao).toString(FormatoData);
    sPeriodoContabil = hoje + " a " + hoje;
    // With the list still empty this puts up the headings and a total of 0.
    PreencherGrade();
}

void TF_ProcessarContabilizacaoInconsistencia::AbrirConsulta()
{
    Q_Inconsistencia.Close();
    Q_Inconsistencia.Open();
    // Without this a second call would add its rows after those of the first.
    FInconsistencias.clear();
    for (Q_Inconsistencia.First(); !Q_Inconsistencia.Eof(); Q_Inconsistencia.Next())
        FInconsistencias.append(LerInconsistencia(Q_Inconsistencia));
    PreencherGrade();
}

void TF_ProcessarContabilizacaoInconsistencia::PreencherGrade()
{
    // clear() drops the headings along with the rows, so they are set again before the rows go in.
    FModelo->clear();
    QStringList titulos;
    for (const char* titulo : TitulosGrade)
        titulos.append(tr(titulo));
    FModelo->setHorizontalHeaderLabels(titulos);
    for (const TInconsistencia& linha : FInconsistencias)
        FModelo->appendRow(ItensGrade(linha));
    lblTotal->setText(tr("Total: ") + QString::number(FInconsistencias.size()));
}

void TF_ProcessarContabilizacaoInconsistencia::Imprimir()
{
    const QPrinterInfo padrao = QPrinterInfo::defaultPrinter();
    QPrinter printer(padrao, QPrinter::HighResolution);
    // A null printer info means there is no default printer. The dialog then sets up the same
    // printer object that is printed on below, and cancelling it prints nothing.
    if (padrao.isNull()) {
        QPrintDialog escolha(&printer, this);
        if (escolha.exec() != QDialog::Accepted)
            return;
    }
    ImprimirRelatorio(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::ImprimirRelatorio(QPrinter& printer)
{
    TRelatorioInconsistencias(sEmpresaContabil, sPeriodoContabil, FInconsistencias).Imprimir(printer);
}
