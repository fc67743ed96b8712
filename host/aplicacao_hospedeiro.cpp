/*
 * Reaches the GUI library at run time through two functions resolved by name. CriarAplicacaoTela
 * is what loads it; AvisarNaTela only uses it if it is already loaded, and FecharJanelas works
 * through Qt's meta-object system instead.
 */
#include "aplicacao_hospedeiro.h"

#include <QFileInfo>
#include <QLibrary>

namespace {

using TCriarAplicacaoTela = QCoreApplication* (*)(int*, char**);
using TAvisarNaTela = void (*)(const char*, const char*);

// The library of the GUI application beside the host program, kept loaded for the life of the
// process once loaded.
QLibrary& BibliotecaTela()
{
    // The path comes from /proc/self/exe because no application object exists yet when the library
    // is first needed.
    static QLibrary biblioteca(QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath()
                               + "/libestacao_aplicacao.so");
    return biblioteca;
}

} // namespace

std::unique_ptr<QCoreApplication> CriarAplicacaoTela(int& argc, char** argv, QString& erro)
{
    QLibrary& biblioteca = BibliotecaTela();
    biblioteca.setLoadHints(QLibrary::PreventUnloadHint);
    const auto criar = reinterpret_cast<TCriarAplicacaoTela>(biblioteca.resolve("CriarAplicacaoTela"));
    if (!criar) {
        erro = "Não foi possível carregar a biblioteca da janela: " + biblioteca.errorString();
        return nullptr;
    }
    return std::unique_ptr<QCoreApplication>(criar(&argc, argv));
}

void AvisarNaTela(const QString& texto)
{
    QLibrary& biblioteca = BibliotecaTela();
    // Without a loaded library there is no GUI application to show a box, so the text is dropped.
    if (!biblioteca.isLoaded())
        return;
    if (const auto avisar = reinterpret_cast<TAvisarNaTela>(biblioteca.resolve("AvisarNaTela")))
        avisar(QStringLiteral("Estação de produção").toUtf8().constData(), texto.toUtf8().constData());
}

void FecharJanelas()
{
    QCoreApplication* aplicacao = QCoreApplication::instance();
    // The class is checked by name and the slot invoked by name, which needs no GUI header or
    // symbol here.
    if (aplicacao && aplicacao->inherits("QApplication"))
        QMetaObject::invokeMethod(aplicacao, "closeAllWindows");
    QCoreApplication::exit(0);
}
