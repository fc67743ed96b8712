// The error dialog: an exception that reaches the event loop is shown here in the plant's own
// words, which the database gives for the raw message. A refusal for accounting inconsistencies
// (a message holding "CTB_ONLINE") opens the list of those inconsistencies instead. It opens above
// the other windows, the label jobs' message included. Without a display, the text goes to
// standard error.
#pragma once

#include <QDialog>
#include <exception>

class QAction;
class QPlainTextEdit;
class QPushButton;

class TF_Erro : public QDialog {
    Q_OBJECT

public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The connection the plant's wording and the inconsistencies are read on.
    void DefinirConexao(const QString& conexao) { FConexao = conexao; }
    // The application's exception handler: returns when the operator has closed what it shows.
    void Translate(QObject* Sender, const std::exception& E);
    // What "Copiar informações técnicas" puts on the clipboard: the shown text and the raw
    // message under their markers, each line ended by CR LF.
    QString InformacoesTecnicas() const;

    // The raw message of the last exception shown.
    QString sMensagemTecnica;
    QPlainTextEdit* Memo1;
    QPushButton* btnOk;
    QAction* actCopiar;
    QAction* actFechar;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void MostrarMensagem(const QString& mensagem);
    void ExibirInconsistencias();

    QString FConexao;
};
