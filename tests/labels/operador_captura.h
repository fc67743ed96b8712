// The operator as the label tests see it: every warning and message kept, in order.
#pragma once

#include "interface_operador.h"

#include <QMutex>
#include <QStringList>

// Keeps what the operator would have seen; a message as "text|font size|sound".
class TOperadorCaptura : public TInterfaceOperador {
public:
    void Advertir(const QString& texto) override { Guardar(texto); }
    void Registrar(const QString&) override {}
    void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom) override
    {
        Guardar(QString("%1|%2|%3").arg(mensagem.trimmed()).arg(tamanhoFonte).arg(disparaSom));
    }
    QStringList Mensagens() const
    {
        QMutexLocker l(&FTrava);
        return FMensagens;
    }

private:
    void Guardar(const QString& texto)
    {
        QMutexLocker l(&FTrava);
        FMensagens.append(texto);
    }
    mutable QMutex FTrava;
    QStringList FMensagens;
};
