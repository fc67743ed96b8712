// The box string in the data tags of an Asuan PLC, read together as one run: the character whose
// code each tag holds, up to the first tag that holds 0, which ends the box (the tags after it may
// still hold the end of a longer box offered before).
#pragma once

#include <QString>
#include <QStringList>

class TCaixaClp {
public:
    // VALORES: the run as the tag client reads it, the tags' values in decimal separated by commas.
    explicit TCaixaClp(const QString& valores);

    // Each tag's value as read, for the monitoring log.
    const QStringList& Valores() const { return FValores; }
    // False when a value is not a whole number from 0 to 65535.
    bool Valida() const { return FValida; }
    // The box string; empty when the first tag holds 0 (or the values are not valid).
    const QString& Caixa() const { return FCaixa; }

private:
    QStringList FValores;
    bool FValida = true;
    QString FCaixa;
};
