/*
 * Builds the large message window and shows it in two ways: one call blocks until the operator
 * closes it, the other returns at once and keeps a single window open. Both send a new window
 * through Preparar for text, font and buttons before showing it, because showEvent then centres it
 * and reads DisparaSomErro to decide on the sound. The sound file's path is shared by the whole
 * process behind a mutex. The system beep stands in when the file cannot be played.
 */
#include "f_mensagem_padrao.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#ifdef ESTACAO_SOM_MULTIMIDIA
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTextStream>
#include <QUrl>
#endif

namespace {

constexpr int LarguraJanela = 710;
constexpr int AlturaJanela = 295;

// Guards arquivoSomErro, so that the path can be set on one thread while a window reads it on
// another.
QMutex travaSomErro;
QString arquivoSomErro;

QPushButton* CriarBotao(const QString& texto, const QString& nome, QWidget* dono)
{
    auto* botao = new QPushButton(texto, dono);
    botao->setObjectName(nome);
    return botao;
}

QLabel* CriarRotuloMensagem(QWidget* dono)
{
    auto* rotulo = new QLabel(dono);
    rotulo->setObjectName("lblMsg");
    rotulo->setTextFormat(Qt::PlainText);
    rotulo->setAlignment(Qt::AlignCenter);
    rotulo->setWordWrap(true);
    rotulo->setFont(QFont("Verdana", 12, QFont::Bold));
    QPalette cores = rotulo->palette();
    cores.setColor(QPalette::WindowText, Qt::red);
    rotulo->setPalette(cores);
    return rotulo;
}

} // namespace

// The flags ask for a title bar without a close button. The label and the buttons are children of
// the window, which deletes them.
TF_MensagemPadrao::TF_MensagemPadrao(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint),
      lblMsg(CriarRotuloMensagem(this)),
      btnOk(CriarBotao(tr("Ok"), "btnOk", this)),
      btnSim(CriarBotao(tr("&Sim"), "btnSim", this)),
      btnNao(CriarBotao(tr("&Não"), "btnNao", this))
{
    setObjectName("F_MensagemPadrao");
    setWindowTitle(tr("Mensagem"));
    setFixedSize(LarguraJanela, AlturaJanela);
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    // Sim and Não end the dialog with the QMessageBox codes, so the result of exec tells them
    // apart from Ok, which gives Accepted.
    connect(btnSim, &QPushButton::clicked, this, [this] { done(QMessageBox::Yes); });
    connect(btnNao, &QPushButton::clicked, this, [this] { done(QMessageBox::No); });

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    for (QPushButton* botao : {btnOk, btnSim, btnNao})
        botoes->addWidget(botao);
    botoes->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg, 1);
    layout->addLayout(botoes);
}

void TF_MensagemPadrao::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    CentralizarNaTela();
    if (DisparaSomErro)
        TocarSomErro();
}

// The window with its frame, known once it is shown, in the middle of the screen.
void TF_MensagemPadrao::CentralizarNaTela()
{
    // Shifts the window by the distance between the two centres. With the screen's at (960, 520)
    // and the frame's at (400, 300), it moves by (560, 220).
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(pos() + tela->availableGeometry().center() - frameGeometry().center());
}

// The sound file when there is one, a sound output to play it and it plays; the system beep
// otherwise.
void TF_MensagemPadrao::TocarSomErro()
{
    const QString arquivo = ArquivoSomErro();
    // SaidaSomPresente is asked last, so its notice about a missing output appears only when there
    // was a file to play. Without ESTACAO_SOM_MULTIMIDIA it returns false and the method ends
    // here.
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile() || !SaidaSomPresente()) {
        QApplication::beep();
        return;
    }
#ifdef ESTACAO_SOM_MULTIMIDIA
    auto* player = new QSoundEffect(this);
    player->setObjectName("PlayerErro");
    // Connected before setSource, so that a file that fails to load still ends in a beep. The
    // player belongs to the window and goes away with it.
    connect(player, &QSoundEffect::statusChanged, this, [player] {
        if (player->status() == QSoundEffect::Error)
            QApplication::beep();
    });
    player->setSource(QUrl::fromLocalFile(arquivo));
    player->play();
#endif
}

namespace {

// Has to run before the window is shown. The font is copied from the label, so only its size
// changes, and TamanhoFonte must be above zero for Qt to accept it.
void Preparar(TF_MensagemPadrao& janela, const QString& Mensagem, int TamanhoFonte, bool DisparaSom)
{
    QFont fonte = janela.lblMsg->font();
    fonte.setPointSize(TamanhoFonte);
    janela.lblMsg->setFont(fonte);
    janela.lblMsg->setText(Mensagem.trimmed());
    janela.DisparaSomErro = DisparaSom;
    janela.btnSim->hide();
    janela.btnNao->hide();
    janela.btnOk->show();
}

} // namespace

void MostrarMensagemPadrao(const QString& Mensagem, int TamanhoFonte, bool DisparaSom)
{
    TF_MensagemPadrao janela;
    Preparar(janela, Mensagem, TamanhoFonte, DisparaSom);
    janela.exec();
}

void ExibirMensagemPadrao(const QString& Mensagem, int TamanhoFonte, bool DisparaSom)
{
    // The QPointer turns null when its window is deleted, so a message the operator has already
    // closed is not touched again.
    static QPointer<TF_MensagemPadrao> exibida;
    if (exibida)
        exibida->close();
    auto* janela = new TF_MensagemPadrao;
    // The window has no parent and no other owner, so closing it must also delete it.
    janela->setAttribute(Qt::WA_DeleteOnClose);
    // Qt applies the modality when a window is shown, so it is set before show.
    janela->setWindowModality(Qt::ApplicationModal);
    Preparar(*janela, Mensagem, TamanhoFonte, DisparaSom);
    janela->show();
    exibida = janela;
}

bool SaidaSomPresente()
{
#ifdef ESTACAO_SOM_MULTIMIDIA
    // The static runs the check once per process, which keeps the notice to one line. A sound
    // output connected later is not noticed.
    static const bool presente = [] {
        const bool existe = !QMediaDevices::defaultAudioOutput().isNull();
        if (!existe)
            QTextStream(stderr) << "estacao: "
                                << TF_MensagemPadrao::tr("nenhuma saída de som: o alarme é o aviso sonoro do sistema.")
                                << Qt::endl;
        return existe;
    }();
    return presente;
#else
    return false;
#endif
}

void DefinirArquivoSomErro(const QString& arquivo)
{
    const QMutexLocker trava(&travaSomErro);
    arquivoSomErro = arquivo;
}

QString ArquivoSomErro()
{
    const QMutexLocker trava(&travaSomErro);
    return arquivoSomErro;
}
