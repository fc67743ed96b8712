// The reading thread's Asuan link: the set-up of the PLC's tag client (library, tag names,
// server, tags) with its set-up errors, the poll of DTR and the box's data tags, and the DSR/DTR
// handshake. The PLC is polled at a short interval, never in a busy loop; a request that fails is
// tried again at once (the tag client connects again by itself). While the PLC does not answer,
// its failure is recorded once until a box gets through, the poll slows down, and DSR = 1 is
// written again until the PLC takes it, since a PLC that restarted or lost a write must learn
// that the station is ready.
#include "thread_leitura.h"

#include "caixa_clp.h"
#include "causa_clp.h"
#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "conexao.h"
#include "erro.h"
#include "erros_caixa.h"
#include "link_clp.h"

#include <QThread>

using namespace ErrosCaixa;

namespace {

constexpr int SlotDados = 0;
constexpr int SlotDSR = 98;
constexpr int SlotDTR = 99;
// The poll's pause while the PLC does not answer.
constexpr int EsperaFalhaClp = 1000;
// Tries of one request to the PLC.
constexpr int TentativasClp = 3;
// A box whose first data tag holds 0, as its audit row keeps it: the 0 that ends it, written as
// the audit row writes control characters.
const QString CaixaVaziaClp = "\\x00";

} // namespace

void TThreadLeitura::MontarClp()
{
    QtdeTagLeitura = 31;
    FIntervaloClp = TConexao::Configuracao(FConexaoOrigem).intervaloClp;
    const double linha = FJanela.LinhaSelecionada().idLinhaProducao;
    FLinkClp = std::make_unique<TLinkClp>();
    try {
        FLinkClp->Carregar();
        LerTagsClp();
    } catch (const EErro& e) {
        FJanela.RegistrarFalha(e.Mensagem());
        FalharMontagemClp(ERRO_9994, linha);
        return;
    }
    if (!FLinkClp->ConectarServidorOPC(TagServer)) {
        FCaixa.vERRO = ERRO_9995 + " (" + TCausaClp(TagServer).Descrever() + ")";
        FTextoErroMontagem = FCaixa.vERRO;
        return;
    }
    if (!FLinkClp->AdicionarTag(TagWrite, SlotDSR) || !FLinkClp->AdicionarTag(TagIdent, SlotDTR)) {
        FalharMontagemClp(ERRO_9996, linha);
        return;
    }
    // The data tags are read together, in one request.
    if (!FLinkClp->AdicionarTag(TagRead + "[0.." + QString::number(QtdeTagLeitura) + "]", SlotDados))
        FalharMontagemClp(ERRO_9993, linha);
}

void TThreadLeitura::LerTagsClp()
{
    TQuery q(FConexaoOrigem, Comandos::ParametrosPLC());
    q.ParamByName("codigo_empresa").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    q.ParamByName("estacao").AsString(FJanela.NomeEstacao());
    q.Open();
    if (q.IsEmpty() || q.FieldByName("plc_tag_server").AsString().trimmed().isEmpty())
        throw EErro("Parâmetros do CLP não encontrados para a estação " + FJanela.NomeEstacao() + ".");
    TagServer = q.FieldByName("plc_tag_server").AsString().trimmed();
    TagIdent = q.FieldByName("plc_tag_identificador").AsString().trimmed();
    TagRead = q.FieldByName("plc_tag_read_item1").AsString().trimmed();
    TagWrite = q.FieldByName("plc_tag_write_item1").AsString().trimmed();
}

// The station stays stopped; the set-up audit row records why.
void TThreadLeitura::FalharMontagemClp(const QString& erro, double linha)
{
    FCaixa.vERRO = erro;
    FTextoErroMontagem = erro;
    TQuery q(FConexaoOrigem, Comandos::InsereProducaoAutomatica(QString()));
    q.ParamByName("id_producao_automatica").AsFloat(ProximoValorSequencia(FConexaoOrigem, "verto_pcp.sq_producao_automatica"));
    q.ParamByName("id_linha_producao").AsFloat(linha);
    for (const char* nulo : {"id_pre_etiqueta", "id_lote_entrada", "data_producao", "string_plc", "id_tabela_pcp"})
        q.ParamByName(nulo).Value(QVariant());
    q.ParamByName("mensagem_erro").AsString(erro);
    q.ExecSQL();
}

QString TThreadLeitura::LerRetornoAsuan()
{
    if (FEstadoDSR != TEstadoDSR::Escrito && !ReescreverDSR())
        return {};
    Monitoragem("Info: Aguardando DTR = 1 para inciar leitura da tag's \"GetValue myitemdata99\"");
    QString dtr;
    if (!LerTagClp(SlotDTR, dtr))
        return FalharLeituraClp(ERRO_9996);
    RecuperarLeituraClp();
    Monitoragem("Valor DTR = " + dtr);
    if (dtr != "1") {
        AguardarClp(FIntervaloClp);
        return {};
    }
    Monitoragem("Try Balança DATA");
    QString valores;
    if (!LerTagClp(SlotDados, valores))
        return FalharLeituraClp(ERRO_9997);
    const TCaixaClp dados(valores);
    for (qsizetype slot = 0; slot < dados.Valores().size(); ++slot)
        Monitoragem(QString("\"GetValue myitemdata%1\" : valor retornado ").arg(slot) + dados.Valores()[slot]);
    if (!dados.Valida())
        return FalharLeituraClp(ERRO_9997);
    if (dados.Caixa().isEmpty())
        return RecusarCaixaVaziaClp();
    QString s = dados.Caixa();
    Monitoragem("String Lida Atual = " + s);
    Monitoragem("FStringAnterior = " + FStringAnterior);
    if (s == FStringAnterior)
        s.clear();
    Monitoragem("Valor Retorno Balanca: " + s);
    if (s.isEmpty())
        AguardarClp(FIntervaloClp);
    else
        FErroClp.clear();
    return s;
}

// A box without data is taken and refused like any other, so the PLC gets its DSR = 1; it is never
// the previous box, since every such box is answered.
QString TThreadLeitura::RecusarCaixaVaziaClp()
{
    Monitoragem("Caixa sem dados: todas as tags de dados em 0");
    FErroClp.clear();
    FCaixa.vERRO = ERRO_9997;
    return CaixaVaziaClp;
}

QString TThreadLeitura::FalharLeituraClp(const QString& erro)
{
    if (!FLeituraClpFalhou) {
        FLeituraClpFalhou = true;
        FCausaClp = TCausaClp(TagServer).Descrever();
        MostrarPronto();
    }
    if (FErroClp.isEmpty()) {
        FErroClp = erro + " (" + FCausaClp + ")";
        FCaixa.vERRO = FErroClp;
        FJanela.RegistrarFalha("Leitura do CLP falhou: " + FErroClp);
    }
    AguardarClp(EsperaFalhaClp);
    return {};
}

void TThreadLeitura::RecuperarLeituraClp()
{
    if (!FLeituraClpFalhou)
        return;
    FLeituraClpFalhou = false;
    MostrarPronto();
}

// DSR = 1 again before the next poll; false, after the poll's pause, while it cannot be written.
// The status changes only when the write's outcome does.
bool TThreadLeitura::ReescreverDSR()
{
    const bool falhava = FEstadoDSR == TEstadoDSR::Falhou;
    DefinirDSR("1");
    const bool falha = FEstadoDSR == TEstadoDSR::Falhou;
    if (falha && !falhava)
        FCausaClp = TCausaClp(TagServer).Descrever();
    if (falha != falhava)
        MostrarPronto();
    if (falha)
        AguardarClp(EsperaFalhaClp);
    return !falha;
}

bool TThreadLeitura::PedirClp(const std::function<bool()>& pedido)
{
    for (int tentativa = 0; tentativa < TentativasClp; ++tentativa) {
        if (pedido())
            return true;
        if (FEstadoDSR == TEstadoDSR::Escrito)
            FEstadoDSR = TEstadoDSR::Reescrever;
    }
    return false;
}

bool TThreadLeitura::LerTagClp(int slot, QString& valor)
{
    return PedirClp([&] { return FLinkClp->LerTag(slot, valor); });
}

void TThreadLeitura::AguardarClp(int milissegundos)
{
    for (int esperado = 0; esperado < milissegundos && !ParadaSolicitada(); esperado += 10)
        QThread::msleep(10);
}

void TThreadLeitura::DefinirDSR(const QString& valor)
{
    if (!FLinkClp)
        return;
    const bool escrito = PedirClp([&] { return FLinkClp->EscreverTag(SlotDSR, valor); });
    if (valor == "1")
        FEstadoDSR = escrito ? TEstadoDSR::Escrito : TEstadoDSR::Falhou;
    if (!escrito)
        Monitoragem("Falha ao escrever DSR = " + valor);
}

void TThreadLeitura::DefinirDTR(const QString& valor)
{
    if (FLinkClp && !PedirClp([&] { return FLinkClp->EscreverTag(SlotDTR, valor); }))
        Monitoragem("Falha ao escrever DTR = " + valor);
}

QString TThreadLeitura::SituacaoClp() const
{
    if (FLeituraClpFalhou)
        return QString("Leitura do CLP %1 falhou: %2. Nova tentativa a cada segundo.").arg(TagServer, FCausaClp);
    if (FEstadoDSR != TEstadoDSR::Falhou)
        return {};
    return QString("Falha ao escrever DSR = 1 no CLP %1: %2. Nova tentativa a cada segundo.").arg(TagServer, FCausaClp);
}
