/*
 * Turns an exception into something the operator sees, choosing the path by the message text
 * alone. An inconsistency message goes through ProcessarInconsistencias, whose callback lists the
 * inconsistencies in their own window; any other message is kept raw in sMensagemTecnica while
 * Memo1 shows the wording MensagemPlanta gives it. The copy action later joins the two texts for
 * the clipboard. Without a screen, both paths record text with InterfaceOperador instead of
 * opening a modal window.
 */
#include "f_erro.h"

#include "erro_planta.h"
#include "f_processar_contabilizacao_inconsistencia.h"
#include "interface_operador.h"
#include "query.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

const QColor Marinho(0, 0, 128);
constexpr int Largura = 479;
constexpr int Altura = 208;

// White, with a navy band down the left side.
QPixmap DesenharFundo()
{
    QPixmap fundo(Largura, Altura);
    fundo.fill(Qt::white);
    QPainter pintor(&fundo);
    QLinearGradient faixa(0, 0, 0, Altura);
    faixa.setColorAt(0, Marinho);
    faixa.setColorAt(1, QColor(70, 110, 170));
    // The band ends at x = 150, so the icon (from 164) and the memo (from 159) lie on white.
    pintor.fillRect(0, 0, 150, Altura, faixa);
    return fundo;
}

QLabel* CriarImagem(const QString& nome, const QPixmap& imagem, const QRect& geometria, QWidget* dono)
{
    auto* rotulo = new QLabel(dono);
    rotulo->setObjectName(nome);
    rotulo->setPixmap(imagem);
    rotulo->setGeometry(geometria);
    return rotulo;
}

QPlainTextEdit* CriarMemo(QWidget* dono)
{
    auto* memo = new QPlainTextEdit(dono);
    memo->setObjectName("Memo1");
    memo->setGeometry(159, 71, 305, 90);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // The right-click menu is built from the memo's own actions, in the order CriarAcao adds them,
    // instead of the standard text menu.
    memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    QPalette cores = memo->palette();
    cores.setColor(QPalette::Text, Marinho);
    cores.setColor(QPalette::Base, Qt::white);
    memo->setPalette(cores);
    return memo;
}

QPushButton* CriarBotaoOk(QWidget* dono)
{
    auto* botao = new QPushButton(TF_Erro::tr("&OK"), dono);
    botao->setObjectName("btnOk");
    botao->setGeometry(270, 169, 100, 25);
    botao->setFlat(true);
    botao->setCursor(Qt::PointingHandCursor);
    QFont fonte = botao->font();
    fonte.setBold(true);
    botao->setFont(fonte);
    QPalette cores = botao->palette();
    cores.setColor(QPalette::ButtonText, Marinho);
    botao->setPalette(cores);
    return botao;
}

QAction* CriarAcao(const QString& texto, const QString& nome, QWidget* dono)
{
    auto* acao = new QAction(texto, dono);
    acao->setObjectName(nome);
    dono->addAction(acao);
    return acao;
}

// Line breaks of any kind written as CR LF.
QString ComQuebrasCRLF(QString texto)
{
    // CR LF is reduced first, so that it does not count as two breaks: "a\r\nb\rc" becomes
    // "a\nb\nc", then "a\r\nb\r\nc".
    texto.replace("\r\n", "\n").replace('\r', '\n');
    return texto.replace("\n", "\r\n");
}

} // namespace

// The actions take Memo1 as their owner, so Memo1 must be declared before them in the class:
// members are initialised in declaration order.
TF_Erro::TF_Erro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), Memo1(CriarMemo(this)),
      btnOk(CriarBotaoOk(this)), actCopiar(CriarAcao(tr("Copiar informações técnicas"), "actCopiar", Memo1)),
      actFechar(CriarAcao(tr("Fechar"), "actFechar", Memo1))
{
    setObjectName("F_Erro");
    setWindowTitle(tr("Mensagem"));
    setFixedSize(Largura, Altura);
    QPalette cores = palette();
    cores.setColor(QPalette::Window, Qt::white);
    setPalette(cores);
    setAutoFillBackground(true);
    // The memo and the button already exist here, and a later sibling is stacked above them;
    // without lower() the background would cover both.
    CriarImagem("imgFundo", DesenharFundo(), rect(), this)->lower();
    CriarImagem("imgIcone", style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(53, 57),
                QRect(164, 14, 53, 57), this);

    actFechar->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(actFechar, &QAction::triggered, this, &QDialog::accept);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(actCopiar, &QAction::triggered, this,
            [this] { QGuiApplication::clipboard()->setText(InformacoesTecnicas()); });
}

void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString mensagem = QString::fromUtf8(E.what());
    // The callback captures this dialog, which must still exist when it runs.
    if (ErroInconsistencia(mensagem))
        ProcessarInconsistencias(FConexao, [this] { ExibirInconsistencias(); });
    else
        MostrarMensagem(mensagem);
}

QString TF_Erro::InformacoesTecnicas() const
{
    const QStringList linhas{"****** Mensagem Exibida ******", Memo1->toPlainText(), QString(),
                             "****** Mensagem Técnica ******", sMensagemTecnica};
    return ComQuebrasCRLF(linhas.join('\n') + '\n');
}

void TF_Erro::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    btnOk->setFocus();
}

// A message that arrives while the dialog is open replaces the one shown.
void TF_Erro::MostrarMensagem(const QString& mensagem)
{
    sMensagemTecnica = mensagem;
    Memo1->setPlainText(MensagemPlanta(FConexao, mensagem));
    // With no screen, exec() would wait for a click that cannot come, so the displayed wording is
    // recorded.
    if (OperadorSemTela())
        InterfaceOperador().RegistrarErro(Memo1->toPlainText());
    else if (!isVisible())
        exec();
}

void TF_Erro::ExibirInconsistencias()
{
    TF_ProcessarContabilizacaoInconsistencia janela(FConexao);
    // The query must be opened before its result is tested; an empty one shows and records
    // nothing.
    janela.AbrirConsulta();
    if (janela.Inconsistencias().isEmpty())
        return;
    if (OperadorSemTela())
        InterfaceOperador().RegistrarErro(TextoInconsistencias(janela.Inconsistencias()));
    else
        janela.exec();
}
