/*
 * Creates the process-wide objects and keeps, beside each creation, the step that undoes it, so
 * the release follows the same list. That list also tells whether the objects exist. The session
 * module is started after them and has no step here.
 */
#include "objetos_globais.h"

#include "datamodule_library.h"
#include "f_erro.h"
#include "f_pesquisa_global.h"
#include "f_pesquisa_global2.h"
#include "f_pesquisa_global5.h"
#include "f_pesquisa_global5_report.h"
#include "f_producao_automatizada.h"
#include "sessao_estacao.h"

#include <functional>
#include <vector>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
TF_Erro* F_Erro = nullptr;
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
    // Captures the global pointer itself, not its value, so the step frees what the global holds
    // at release time.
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
    Criar(F_PesquisaGlobal);
    Criar(F_PesquisaGlobal2);
    Criar(F_PesquisaGlobal5);
    Criar(F_PesquisaGlobal5Report);
    Criar(F_Erro);
    IniciarSessao();
}

void LiberarBiblioteca()
{
    for (const auto& liberar : Liberacoes())
        liberar();
    // An empty list lets IniciarBiblioteca create everything again.
    Liberacoes().clear();
}
