// The large message window of the label jobs: a red bold text with one OK button, and the
// error sound when the window shows. The sound file is a process-wide setting.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class TF_MensagemPadrao : public QDialog {
    Q_OBJECT

public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    // Plays the error sound when the window shows.
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void CentralizarNaTela();
    void TocarSomErro();
};

// Shows MENSAGEM trimmed, in TAMANHOFONTE points, with only the OK button, and returns when the
// operator has closed the window. Runs on the window's thread.
void MostrarMensagemPadrao(const QString& Mensagem, int TamanhoFonte, bool DisparaSom);
// The same window without waiting for the operator: a window it showed before and that is still
// open is closed, so the newest message is the one on screen. It is modal as well, so that it
// takes the operator's input also over a window shown modally. Runs on the window's thread.
void ExibirMensagemPadrao(const QString& Mensagem, int TamanhoFonte, bool DisparaSom);

// Whether the workstation has a sound output; without one the alarm is the system beep, and the
// first message that would have played it says so once on standard error.
bool SaidaSomPresente();

// The sound file of the error sound; empty (the default) sounds the system beep.
void DefinirArquivoSomErro(const QString& arquivo);
QString ArquivoSomErro();
