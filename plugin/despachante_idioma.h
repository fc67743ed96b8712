// The language the station's texts are shown in: Portuguese (the source language), Spanish or
// English, chosen by the host's session.
#pragma once

#include <QStringList>
#include <QTranslator>
#include <memory>

class TDespachanteIdioma {
public:
    // "Portuguese", "Spanish", "English", in this order (1-based indices).
    static const QStringList& Idiomas();

    int ActiveLanguage() const { return FIdioma; }
    // Makes language INDICE (1 to 3) current; any other index selects Portuguese. The
    // translation file estacao_es.qm or estacao_en.qm beside the host program is installed when
    // present.
    void SetActiveLanguage(int indice);

private:
    int FIdioma = 1;
    std::unique_ptr<QTranslator> FTradutor;
};
