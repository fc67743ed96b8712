#include "aplicacao_estacao.h"

#include <QTextStream>

const char* const ExcecaoDesconhecida = "Exceção desconhecida.";

namespace {

void EscreverErro(const char* texto)
{
    QTextStream(stderr) << "estacao: " << QString::fromUtf8(texto) << Qt::endl;
}

TTratadorExcecao& Tratador()
{
    static TTratadorExcecao tratador;
    return tratador;
}

} // namespace

// The handler runs on a copy of its own: it may install another one while it runs.
void TratarExcecao(QObject* sender, const std::exception& excecao)
{
    const TTratadorExcecao tratador = Tratador();
    if (!tratador) {
        EscreverErro(excecao.what());
        return;
    }
    try {
        tratador(sender, excecao);
    } catch (const std::exception& falha) {
        EscreverErro(excecao.what());
        EscreverErro(falha.what());
    } catch (...) {
        EscreverErro(excecao.what());
        EscreverErro(ExcecaoDesconhecida);
    }
}

void DefinirTratadorExcecao(TTratadorExcecao tratador)
{
    Tratador() = std::move(tratador);
}
