/*
 * Allocates the GUI application for its caller and shows modal critical messages, skipped on
 * offscreen and minimal platforms, where a box would block unseen.
 */
#include "aplicacao_tela.h"

#include <QMessageBox>

QCoreApplication* CriarAplicacaoTela(int* argc, char** argv)
{
    return new TAplicacaoEstacao(*argc, argv);
}

void AvisarNaTela(const char* titulo, const char* texto)
{
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != "offscreen" && plataforma != "minimal")
        QMessageBox::critical(nullptr, QString::fromUtf8(titulo), QString::fromUtf8(texto));
}
