/*
 * Keeps at most one station translator installed, dropping the former one at each language change,
 * so the source texts show when no translation file can be loaded.
 */
#include "despachante_idioma.h"

#include <QCoreApplication>

const QStringList& TDespachanteIdioma::Idiomas()
{
    static const QStringList idiomas{"Portuguese", "Spanish", "English"};
    return idiomas;
}

void TDespachanteIdioma::SetActiveLanguage(int indice)
{
    FIdioma = indice >= 1 && indice <= Idiomas().size() ? indice : 1;
    if (FTradutor) {
        QCoreApplication::removeTranslator(FTradutor.get());
        FTradutor.reset();
    }
    static const char* const arquivos[] = {nullptr, "estacao_es", "estacao_en"};
    // Languages count from 1 and the array from 0: language 2 reads arquivos[1], "estacao_es",
    // while language 1 reads the null entry because the source texts need no file.
    const char* arquivo = arquivos[FIdioma - 1];
    if (!arquivo || !QCoreApplication::instance())
        return;
    auto tradutor = std::make_unique<QTranslator>();
    if (tradutor->load(arquivo, QCoreApplication::applicationDirPath())) {
        QCoreApplication::installTranslator(tradutor.get());
        FTradutor = std::move(tradutor);
    }
}
