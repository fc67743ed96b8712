// The reading thread's cycle: set-up of the equipment links on the window's thread, then, on the
// thread, wait for a box, register it, answer the equipment, refresh the window; the error path,
// the end on an unexpected error, the clean-up and the monitoring log file.
#include "thread_leitura.h"

#include "comandos_estacao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "erros_caixa.h"
#include "interface_operador.h"
#include "link_automatizacao.h"
#include "link_clp.h"
#include "pesagem.h"
#include "texto_numero.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QTextStream>
#include <QThread>
#include <cmath>

using namespace ErrosCaixa;

namespace {

const QString RespostaOk = "200: Transação OK";

// Gives a connection MILISSEGUNDOS to complete, the window's events still handled meanwhile.
void ProcessarEventos(int milissegundos)
{
    const QDeadlineTimer limite(milissegundos);
    while (!limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

QString CompletaZeros(const QString& texto, int tamanho)
{
    return texto.rightJustified(tamanho, '0');
}

// One reading thread of the process takes messages at a time.
QMutex& TravaLeitura()
{
    static QMutex trava;
    return trava;
}

} // namespace

// Line reload, the "TODAS" rule and the automation link of the line's supplier. A line whose
// link cannot be opened raises the reason.
void TThreadLeitura::VerificarPerifericos()
{
    const TLinhaSelecionada selecionada = FJanela.LinhaSelecionada();
    TQuery linha(FConexaoOrigem, Comandos::LinhaProducao());
    linha.ParamByName("id_linha_producao").AsFloat(selecionada.idLinhaProducao);
    linha.Open();
    TQuery parametros(FConexaoOrigem, Comandos::Parametros());
    parametros.ParamByName("codigo_empresa").AsFloat(selecionada.codigoEmpresa);
    parametros.Open();
    vHabilitado_UE = parametros.FieldByName("habilitado_ue").AsInteger() == 1;
    const bool todas = selecionada.descricao == "TODAS";
    const auto aplipack = FJanela.LinhaAplipack();
    if (todas && aplipack)
        FCaixa.vEsteira = "Aplipack";
    if (FCaixa.vEsteira != "Aplipack" && FCaixa.vEsteira != "Torfresma") {
        FPesagem = std::make_unique<TPesagem>(FJanela.Balancas(), FJanela.Slots(), FConexaoOrigem);
        FPesagem->Montar(static_cast<qint32>(selecionada.codigoEmpresa), FJanela.NomeEstacao());
        return;
    }
    if (!todas && linha.IsEmpty())
        throw EErroConfiguracao(QString("A linha \"%1\" não está ativa, não usa a esteira automatizada ou não "
                                        "é permitida ao usuário.")
                                    .arg(selecionada.descricao));
    const TEnderecoAutomatizacao endereco = todas && aplipack ? *aplipack : EnderecoAutomatizacao(linha);
    if (endereco.porta < 1 || endereco.porta > 65535)
        throw EErroConfiguracao(QString("Porta da automação inválida na linha \"%1\": \"%2\" (port_automatizacao "
                                        "deve ser de 1 a 65535).")
                                    .arg(selecionada.descricao,
                                         todas && aplipack ? QString::number(aplipack->porta)
                                                           : linha.FieldByName("port_automatizacao").AsString()));
    if (FCaixa.vEsteira == "Aplipack")
        AbrirClienteAutomatizacao(endereco);
    else
        AbrirServidorAutomatizacao(endereco);
}

// The line's host and port; port 0 when the column does not hold a port number.
TEnderecoAutomatizacao TThreadLeitura::EnderecoAutomatizacao(const TQuery& linha) const
{
    double porta = 0;
    if (!LerNumero(linha.FieldByName("port_automatizacao").AsString(), porta) || porta != std::trunc(porta)
        || porta < 1 || porta > 65535)
        porta = 0;
    return {linha.FieldByName("host_automatizacao").AsString(), static_cast<int>(porta)};
}

// The links tell the window why they cannot receive, and log what they refused or lost.
TAvisosLink TThreadLeitura::AvisosLink()
{
    TJanelaEstacao* janela = &FJanela;
    return {[janela](const QString& situacao) { janela->SituacaoLink(situacao); },
            [janela](const QString& texto) { janela->RegistrarFalha(texto); }};
}

void TThreadLeitura::AbrirClienteAutomatizacao(const TEnderecoAutomatizacao& endereco)
{
    bool nova = false;
    ssClientAutomatizacao = FJanela.Links().AbrirCliente(FJanela.Slots().vRetornossClientAutomatizacao, AvisosLink(),
                                                         endereco.host, static_cast<quint16>(endereco.porta), nova);
    if (!nova)
        return;
    ProcessarEventos(600);
    if (!FJanela.Links().ClienteAtivo())
        InterfaceOperador().Advertir("Porta de Comunicação parametrizada \"" + endereco.host + ":"
                                     + QString::number(endereco.porta)
                                     + "\" não existe ou está indisponível.");
}

void TThreadLeitura::AbrirServidorAutomatizacao(const TEnderecoAutomatizacao& endereco)
{
    QString erroPorta;
    ssServerAutomatizacao = FJanela.Links().AbrirServidor(FJanela.Slots().vRetornossServerAutomatizacao, AvisosLink(),
                                                          static_cast<quint16>(endereco.porta), endereco.host,
                                                          erroPorta);
    if (!erroPorta.isEmpty())
        InterfaceOperador().Advertir("Não foi possível abrir a porta de comunicação \"" + QString::number(endereco.porta)
                                     + "\": " + erroPorta + ".");
}

void TThreadLeitura::SolicitarParada()
{
    const QMutexLocker trava(&FTravaParada);
    FJanela.Links().Suspender();
    FParadaSolicitada = true;
    requestInterruption();
    FJanela.Slots().Acordar();
}

void TThreadLeitura::run()
{
    const QMutexLocker vez(&TravaLeitura());
    RetomarLinks();
    try {
        if (!FConexaoOrigem.isEmpty())
            TConexao::Clonar(FConexaoOrigem, FConexao);
        FJanela.LimparMonitoramento();
        Monitoragem("Inicio Processo - Execute ");
        DefinirDSR("1");
        MostrarPronto();
        Monitoragem("DSR: " + TagWrite + " = 1");
        ExecutarCiclo();
    } catch (const EErro& e) {
        TratarExcecao(e.Mensagem());
    } catch (const std::exception& e) {
        TratarExcecao(QString::fromUtf8(e.what()));
    }
    Limpar();
}

// The links read again for this thread, unless it was asked to stop before it ran.
void TThreadLeitura::RetomarLinks()
{
    const QMutexLocker trava(&FTravaParada);
    if (!ParadaSolicitada())
        FJanela.Links().Retomar();
}

void TThreadLeitura::ExecutarCiclo()
{
    FJanela.LimparMonitoramento();
    Monitoragem("Inicio Processo - Execute ");
    FStringAnterior.clear();
    Monitoragem("Inicia While Inicial");
    while (!ParadaSolicitada())
        ExecutarPasso();
    TerminarRecebidas();
}

void TThreadLeitura::ExecutarPasso()
{
    Monitoragem("ZeraVariaveisThread");
    ZeraVariaveisThread();
    FCaixa.FRetorno = LerRetorno();
    if (!FCaixa.FRetorno.isEmpty())
        ProcessarRetorno();
    if (!FCaixa.vERRO.isEmpty())
        ExecutarCaminhoErro();
    DescartarLeiturasRepetidas();
}

// A stop: the conveyor's link reads no more since the stop was asked for (what the equipment sends
// meanwhile stays unread, for the next reading thread, or is lost with the connection, so the
// equipment sends it again), and each message it had already taken is registered and answered
// before the thread ends.
void TThreadLeitura::TerminarRecebidas()
{
    TSlotEntrega* slot = nullptr;
    if (ssServerAutomatizacao)
        slot = &FJanela.Slots().vRetornossServerAutomatizacao;
    else if (ssClientAutomatizacao)
        slot = &FJanela.Slots().vRetornossClientAutomatizacao;
    if (!slot)
        return;
    FTerminandoRecebidas = true;
    while (slot->Quantidade() > 0)
        ExecutarPasso();
}

// A reader line's double scan: the barcode read again while its box was in hand is not a box.
void TThreadLeitura::DescartarLeiturasRepetidas()
{
    if (!FPesagem)
        return;
    const qsizetype repetidas = FPesagem->DescartarLeiturasRepetidas();
    if (repetidas > 0)
        Monitoragem(QString("Leituras repetidas descartadas: %1").arg(repetidas));
}

// Acknowledges, registers and answers one box. A stored box whose label was not printed is
// answered by the error path alone.
void TThreadLeitura::ProcessarRetorno()
{
    Monitoragem("Valor Retorno GetValue(PLC) valido: " + FCaixa.FRetorno);
    DefinirDSR("0");
    FJanela.DefinirStatus(StatusProcessando);
    Monitoragem("DSR: " + TagWrite + " = 0");
    DefinirDTR("0");
    Monitoragem("DTR: " + TagRead + " = 0");
    if (FCaixa.vEsteira == "Asuan")
        FStringAnterior = FCaixa.FRetorno;
    Monitoragem("Alimento String Anterior: " + FStringAnterior);
    if (!FRegistro.Registrar(FCaixa))
        return;
    if (FCaixa.vERRO.isEmpty())
        ResponderEquipamento(RespostaOk);
    DefinirDSR("1");
    MostrarPronto();
    Monitoragem("DSR: " + TagWrite + " = 1");
    FJanela.ExecutaBotaoAtualizar();
    Monitoragem("Refresh Atualiza Tela");
}

// The refused box's audit row (unless its label step wrote it), its answer, then its error label,
// so that a slow printer never delays the answer.
void TThreadLeitura::ExecutarCaminhoErro()
{
    Monitoragem("Processo de ERRO");
    double idAuditoria = FCaixa.vIdAuditoriaErro;
    if (idAuditoria == 0) {
        Monitoragem("Gerando Producao Automatica");
        idAuditoria = FRegistro.Gravacao().GravarAuditoriaErro(FCaixa);
        Monitoragem("Producao Automatica Gerado");
    }
    ResponderEquipamento("400: " + FCaixa.vERRO);
    if (FCaixa.vImprimiEtiquetaErro == 1) {
        FRegistro.AtualizarCadastros(FCaixa);
        Monitoragem("Inicio Impressao Erro");
        FRegistro.Entrega().ImpressaoErro(1, FCaixa.idioma_padrao, QString::number(static_cast<qint64>(idAuditoria)));
        Monitoragem("Fim Impressao Erro");
    }
    DefinirDSR("1");
    MostrarPronto();
    Monitoragem("DSR: " + TagWrite + " = 1");
    FJanela.ExecutaBotaoAtualizar();
    Monitoragem("Refresh Atualiza Tela");
}

// An unexpected error (the database failing) ends the thread: the window learns why, the box in
// hand gets its one answer and its audit row, which records the error that was answered.
void TThreadLeitura::TratarExcecao(const QString& texto)
{
    const QString motivo = "Processo de leitura interrompido por erro: " + texto;
    FJanela.DefinirFimThread(true, FJanela.OpcaoReiniciarMarcada(), motivo);
    FJanela.RegistrarFalha(motivo);
    FJanela.DefinirStatus(motivo);
    if (FCaixa.vERRO.isEmpty())
        FCaixa.vERRO = ERRO_9999;
    ResponderEquipamento("400: " + FCaixa.vERRO);
    if (!FCaixa.FRetorno.isEmpty()) {
        try {
            FRegistro.Gravacao().GravarAuditoriaExcecao(FCaixa);
        } catch (const std::exception& e) {
            FJanela.RegistrarFalha(QString("Falha ao gravar a linha de auditoria: ") + e.what());
        }
    }
    FJanela.ExecutaBotaoAtualizar();
}

void TThreadLeitura::ResponderEquipamento(const QString& texto)
{
    if (!FAguardaResposta || !ssServerAutomatizacao)
        return;
    FAguardaResposta = false;
    ssServerAutomatizacao->Responder(FOrigemRetorno, texto);
}

void TThreadLeitura::MostrarPronto()
{
    const auto mostrar = [this](const QString& situacao) {
        FJanela.DefinirStatus(situacao.isEmpty() ? StatusEstacaoPronta : situacao);
    };
    if (ssServerAutomatizacao)
        ssServerAutomatizacao->Situacao().Mostrar(mostrar);
    else if (ssClientAutomatizacao)
        ssClientAutomatizacao->Situacao().Mostrar(mostrar);
    else if (FPesagem)
        FJanela.Balancas().Situacao().Mostrar(mostrar);
    else
        mostrar(FLinkClp ? SituacaoClp() : QString());
}

// The window keeps the equipment links: it closes them once the station has stopped.
void TThreadLeitura::Limpar()
{
    if (FLinkClp) {
        DefinirDSR("0");
        FLinkClp->Desconectar();
    }
    Q_PreEtiquetaAlfa.Desconectar();
    FRegistro.Desconectar();
    if (!FConexaoOrigem.isEmpty() && TConexao::Aberta(FConexao))
        TConexao::Fechar(FConexao);
    SalvarLog();
}

// The monitoring log's lines, in the temporary folder, named after the local time.
void TThreadLeitura::SalvarLog()
{
    const QString arquivo = PastaTemporaria() + "logEsteira"
                            + QDateTime::currentDateTime().toString("ddMMyyyy_HHmmss") + ".doc";
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        FJanela.RegistrarFalha("Não foi possível gravar o log \"" + arquivo + "\": " + f.errorString());
        return;
    }
    QTextStream saida(&f);
    for (const QString& linha : FJanela.LinhasMonitoramento())
        saida << linha << '\n';
}

QString TThreadLeitura::LerRetorno()
{
    FCaixa.vERRO.clear();
    if (FCaixa.vEsteira == "Aplipack")
        return LerRetornoAplipack();
    if (FCaixa.vEsteira == "Torfresma")
        return LerRetornoTorfresma();
    if (FCaixa.vEsteira == "Asuan")
        return LerRetornoAsuan();
    return LerRetornoLeitor();
}

// A barcode of 25 characters, its pre-label and line found, then the weight its scale reads
// within the line's weighing time. A stop asked for once the barcode is taken does not drop its
// box: it is weighed and finished first.
QString TThreadLeitura::LerRetornoLeitor()
{
    if (!FPesagem)
        return {};
    const QString codigoBarras = FPesagem->RetirarCodigo(Parar());
    if (codigoBarras.isEmpty())
        return {};
    const QString semLeitura = QString(29, '0') + "g";
    QString resultado = codigoBarras;
    if (codigoBarras.size() != 25) {
        resultado = semLeitura;
        FCaixa.vERRO = ERRO_0019 + ": " + codigoBarras;
    }
    if (resultado != semLeitura && FRegistro.Verificacao().VerificarPreEtiquetaLeitor(FCaixa, codigoBarras, vLimite)) {
        Sincronizar();
        const QString peso = FPesagem->LerPeso(vLimite, Parar());
        double quilos = 0;
        if (peso.isEmpty() || !LerNumero(peso, quilos))
            FCaixa.vERRO = ERRO_0002;
        else
            resultado = codigoBarras + QString::number(std::llround(quilos * 1000)) + "g";
    }
    return resultado;
}

void TThreadLeitura::Sincronizar()
{
    if (FCaixa.vEsteira != "Asuan")
        FJanela.DefinirStatus(FCaixa.vEsteira == "Aplipack" ? "Executando Processo..." : "Lendo Peso...");
}

// The next message of the Torfresma equipment, already in the box string layout; bytes that
// could not form a box are refused as a box without weight.
QString TThreadLeitura::LerRetornoTorfresma()
{
    const TMensagemSlot mensagem = FJanela.Slots().vRetornossServerAutomatizacao.Retirar(Parar());
    FOrigemRetorno = mensagem.origem;
    FAguardaResposta = !mensagem.texto.isEmpty();
    FCaixa.FRetorno = mensagem.texto;
    if (mensagem.incompleta)
        FCaixa.vERRO = ERRO_0002;
    return mensagem.texto;
}

// The next message of the Aplipack equipment, turned into the box string layout; a refused one
// is returned as received, for its audit row.
QString TThreadLeitura::LerRetornoAplipack()
{
    const QString mensagem = FJanela.Slots().vRetornossClientAutomatizacao.Retirar(Parar()).texto.trimmed();
    if (mensagem.isEmpty())
        return {};
    FCaixa.FRetorno = mensagem;
    if (mensagem.contains("NO LEIDO")) {
        FCaixa.vERRO = ERRO_0023;
        return mensagem;
    }
    const QString caixa = MontarCaixaAplipack(mensagem);
    return FCaixa.vERRO.isEmpty() ? caixa : mensagem;
}

QString TThreadLeitura::MontarCaixaAplipack(const QString& mensagem)
{
    const QString codigo = mensagem.mid(2, 7);
    const QString textoPeso = mensagem.mid(20, 5);
    double quilos = 0;
    if (codigo.isEmpty() || codigo == "000000") {
        FCaixa.vERRO = ERRO_0001;
        return {};
    }
    if (textoPeso.isEmpty() || textoPeso == "00000" || textoPeso == "000000"
        || !LerNumero(QString(textoPeso).replace('.', ','), quilos)) {
        FCaixa.vERRO = ERRO_0002;
        return {};
    }
    Q_PreEtiquetaAlfa.ParamByName("id_alfa").AsString(codigo);
    Q_PreEtiquetaAlfa.Open();
    if (Q_PreEtiquetaAlfa.IsEmpty()) {
        FCaixa.vERRO = ERRO_0004;
        return {};
    }
    FCaixa.vLinhaProducao = static_cast<int>(Q_PreEtiquetaAlfa.FieldByName("id_linha_producao").AsInteger());
    if (!FRegistro.Verificacao().AbrirLinhaCaixa(FCaixa))
        return {};
    double produto = 0;
    if (!LerNumero(mensagem.mid(10, 6), produto)) {
        FCaixa.vERRO = ERRO_0001;
        return {};
    }
    return CompletaZeros(TextoNumero(produto), 9)
           + CompletaZeros(Q_PreEtiquetaAlfa.FieldByName("id_pre_etiqueta").AsString(), 10) + "R" + "1"
           + mensagem.mid(16, 3) + "%" + QString::number(std::llround(quilos * 1000)) + "g";
}
