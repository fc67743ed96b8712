#include "objetos_globais.h"

#include "datamodule_library.h"
#include "f_producao_automatizada.h"

#include <functional>
#include <vector>

TDataModule_Library* DataModule_Library = nullptr;
QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

namespace {

// Release steps of the process-wide objects, in creation order.
std::vector<std::function<void()>>& Liberacoes()
{
    static std::vector<std::function<void()>> liberacoes;
    return liberacoes;
}

template <class T>
void Criar(T*& referencia)
{
    referencia = new T();
    Liberacoes().push_back([&referencia] {
        T* objeto = referencia;
        referencia = nullptr;
        delete objeto;
    });
}

} // namespace

void IniciarBiblioteca()
{
    if (!Liberacoes().empty())
        return;
    Criar(DataModule_Library);
}

void LiberarBiblioteca()
{
    for (const auto& liberar : Liberacoes())
        liberar();
    Liberacoes().clear();
}
