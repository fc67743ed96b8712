#include "slot_entrega.h"

void TSlotEntrega::Gravar(const TMensagemSlot& mensagem)
{
    QMutexLocker l(&FTrava);
    if (FLimite > 0 && FMensagens.size() >= FLimite)
        FMensagens.dequeue();
    FMensagens.enqueue(mensagem);
    FCondicao.wakeAll();
}

void TSlotEntrega::Limpar()
{
    QMutexLocker l(&FTrava);
    FMensagens.clear();
}

qsizetype TSlotEntrega::Quantidade() const
{
    QMutexLocker l(&FTrava);
    return FMensagens.size();
}

TMensagemSlot TSlotEntrega::Retirar(const std::function<bool()>& parar)
{
    return Retirar(parar, QDeadlineTimer(QDeadlineTimer::Forever));
}

TMensagemSlot TSlotEntrega::Retirar(const std::function<bool()>& parar, const QDeadlineTimer& limite)
{
    QMutexLocker l(&FTrava);
    while (!parar() && FMensagens.isEmpty() && !limite.hasExpired())
        FCondicao.wait(&FTrava, limite);
    return parar() || FMensagens.isEmpty() ? TMensagemSlot() : FMensagens.dequeue();
}

qsizetype TSlotEntrega::Descartar(const std::function<bool(const TMensagemSlot&)>& descartar)
{
    QMutexLocker l(&FTrava);
    return FMensagens.removeIf(descartar);
}

void TSlotEntrega::Acordar()
{
    QMutexLocker l(&FTrava);
    FCondicao.wakeAll();
}

namespace {

template <typename F>
void ParaCada(TSlotsEstacao& s, F acao)
{
    for (TSlotEntrega* slot : {&s.vRetornoComPortLeitor, &s.vRetornoComPortBalanca, &s.vRetornossClientBalanca,
                               &s.vRetornossClientAutomatizacao, &s.vRetornossServerAutomatizacao})
        acao(*slot);
}

} // namespace

void TSlotsEstacao::Acordar()
{
    ParaCada(*this, [](TSlotEntrega& s) { s.Acordar(); });
}

void TSlotsEstacao::Limpar()
{
    ParaCada(*this, [](TSlotEntrega& s) { s.Limpar(); });
}
