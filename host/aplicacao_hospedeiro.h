// The host's application object. The window runs on Qt's GUI application, made by the library that
// holds it, loaded from the host's folder only then: the host itself links no GUI library, so a
// station without a display never loads one.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>

// The GUI application on ARGC and ARGV (which must outlive it); none, with the reason in ERRO,
// when its library cannot be loaded.
std::unique_ptr<QCoreApplication> CriarAplicacaoTela(int& argc, char** argv, QString& erro);
// Shows why the station cannot open in a message box, when the process has a real display.
void AvisarNaTela(const QString& texto);
// Closes the windows of a GUI application (a running station refuses to) and ends every event loop.
void FecharJanelas();
