// The report preview window "Visualização": a report's pages on screen, a page box to go to a
// page, a zoom list, and printing on a printer or into a PDF file. A report is anything that
// paints its pages on a printer, so the preview, the printer and the PDF file show the same pages.
#pragma once

#include <QDialog>
#include <QPrinter>
#include <QStyle>

class QComboBox;
class QGraphicsView;
class QKeyEvent;
class QLabel;
class QPrintPreviewWidget;
class QToolButton;
class TNumEdit;

class TRelatorio {
public:
    virtual ~TRelatorio() = default;
    // Sets the printer's page layout and paints every page (QPrinter::newPage between pages);
    // false when the printer cannot be painted on (a file that cannot be written, say).
    virtual bool Imprimir(QPrinter& impressora) = 0;
};

// Writes the report's pages into the PDF file ARQUIVO; false when it cannot be written.
bool GravarPdf(TRelatorio& relatorio, const QString& arquivo);

class TF_Preview : public QDialog {
    Q_OBJECT

public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Attaches REPORT to the viewer and shows the window modally; returns when it closes.
    void Execute(TRelatorio& Report);
    // Attaches RELATORIO to the viewer without showing the window.
    void DefinirRelatorio(TRelatorio& relatorio);
    // Prints the report on IMPRESSORA; into a PDF file when the printer has an output file.
    bool ImprimirEm(QPrinter& impressora);

    QPrintPreviewWidget* ppViewer1;
    QLabel* L_Status;
    TNumEdit* NumEdit1;
    QComboBox* AdrockComboBox1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    // The report's pages have been produced since the window was shown.
    bool Executed = false;

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* CriarBarra();
    QToolButton* CriarBotao(const QString& nome, const QString& texto, const QString& dica,
                            QStyle::StandardPixmap icone);
    void CriarMenu();
    void LigarEventos();

    void FormShow();
    void NumEdit1Enter();
    // Handles the viewer's keys typed in the page box; false for any other key.
    bool NumEdit1KeyDown(const QKeyEvent& tecla);
    void AdrockComboBox1Change(int indice);
    void ppViewer1PageChange();
    void B_ImprimeClick();

    void IrParaPagina(int pagina);
    QGraphicsView* Visao() const;
    // Where page PAGINA lies in the viewer's visible area, in its pixels.
    QRectF RetanguloPagina(int pagina) const;
    void Rolar(int passos);
    void RolarParaCima();
    void RolarParaBaixo();
    void MostrarTopo(int pagina);
    void MostrarBase(int pagina);

    QPrinter FImpressora;
    TRelatorio* FRelatorio = nullptr;
};
