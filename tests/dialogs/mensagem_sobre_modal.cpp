// A window shown modally, as the station is, with the label jobs' message over it and then a
// warning, for the test on a real display (teste_mensagem_modal.sh). It writes "mensagem X Y" when
// the message is up (X Y: the middle of its Ok button in the window), "advertencia fechada" when
// the operator has closed the warning, and ends with status 0 when the operator has closed the
// message.
#include "f_mensagem_padrao.h"
#include "interface_operador.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

namespace {

void Escrever(const QString& texto)
{
    QTextStream(stdout) << texto << Qt::endl;
}

TF_MensagemPadrao* MensagemAberta()
{
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* mensagem = qobject_cast<TF_MensagemPadrao*>(janela); mensagem && mensagem->isVisible())
            return mensagem;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication aplicacao(argc, argv);
    QMainWindow estacao;
    estacao.setWindowTitle("Estação em teste");
    estacao.setWindowModality(Qt::ApplicationModal);
    estacao.showMaximized();
    QTimer::singleShot(500, &estacao, [] {
        InterfaceOperador().MostrarMensagem("Impressora sem papel", 20, false);
        TF_MensagemPadrao* mensagem = MensagemAberta();
        if (!mensagem)
            QCoreApplication::exit(1);
        QObject::connect(mensagem, &QObject::destroyed, qApp, &QCoreApplication::quit);
        QTimer::singleShot(500, mensagem, [mensagem] {
            const QPoint ok = mensagem->btnOk->mapTo(mensagem, mensagem->btnOk->rect().center());
            Escrever(QString("mensagem %1 %2").arg(ok.x()).arg(ok.y()));
            InterfaceOperador().Advertir("Layout inativo.");
            Escrever("advertencia fechada");
        });
    });
    return aplicacao.exec();
}
