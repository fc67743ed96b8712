<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>TF_Erro</name>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar informaciones técnicas</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Ok</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Sim</source>
        <translation>&amp;Sí</translation>
    </message>
    <message>
        <source>&amp;Não</source>
        <translation>&amp;No</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>nenhuma saída de som: o alarme é o aviso sonoro do sistema.</source>
        <translation>ninguna salida de sonido: la alarma es el aviso sonoro del sistema.</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal</name>
    <message>
        <source>Conteúdo</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Iniciado por</source>
        <translation>Empieza por</translation>
    </message>
    <message>
        <source>Finalizado por</source>
        <translation>Terminado en</translation>
    </message>
    <message>
        <source>Erro no filtro!</source>
        <translation>¡Error en el filtro!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobal5Report</name>
    <message>
        <source>Ativos</source>
        <translation>Activos</translation>
    </message>
    <message>
        <source>Inativos</source>
        <translation>Inactivos</translation>
    </message>
    <message>
        <source>Selecionar Todos</source>
        <translation>Seleccionar Todos</translation>
    </message>
    <message>
        <source>Desmarcar Todos</source>
        <translation>Desmarcar Todos</translation>
    </message>
    <message>
        <source>Inverter Seleção</source>
        <translation>Invertir Selección</translation>
    </message>
    <message>
        <source>Informação</source>
        <translation>Información</translation>
    </message>
    <message>
        <source>Informe uma das situações, &quot;Ativo&quot; ou &quot;Inativo&quot; !</source>
        <translation>¡Informe una de las situaciones, &quot;Activo&quot; o &quot;Inactivo&quot;!</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaGlobalBase</name>
    <message>
        <source>&amp;Localizar</source>
        <translation>&amp;Buscar</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancela</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Pesquisa </source>
        <translation>Búsqueda </translation>
    </message>
    <message>
        <source>Localiza um registro</source>
        <translation>Busca un registro</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancela</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Localizar</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Erro</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TF_PesquisaPorCampo</name>
    <message>
        <source>&amp;Maiúsculas</source>
        <translation>&amp;Mayúsculas</translation>
    </message>
    <message>
        <source>Mi&amp;núsculas</source>
        <translation>Mi&amp;núsculas</translation>
    </message>
    <message>
        <source>&amp;Idêntico</source>
        <translation>&amp;Idéntico</translation>
    </message>
</context>
<context>
    <name>TF_Preview</name>
    <message>
        <source>Largura da Página</source>
        <translation>Ancho de la Página</translation>
    </message>
    <message>
        <source>Página Inteira</source>
        <translation>Página Entera</translation>
    </message>
    <message>
        <source>Tamanho Normal</source>
        <translation>Tamaño Normal</translation>
    </message>
    <message>
        <source>Visualização</source>
        <translation>Visualización</translation>
    </message>
    <message>
        <source>Ir para a página ...</source>
        <translation>Ir a la página ...</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Fechar a janela</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Primeira página</source>
        <translation>Primera página</translation>
    </message>
    <message>
        <source>Página anterior</source>
        <translation>Página anterior</translation>
    </message>
    <message>
        <source>Próxima página</source>
        <translation>Página siguiente</translation>
    </message>
    <message>
        <source>Última página</source>
        <translation>Última página</translation>
    </message>
    <message>
        <source>Paginação</source>
        <translation>Paginación</translation>
    </message>
    <message>
        <source>Imprime</source>
        <translation>Imprime</translation>
    </message>
    <message>
        <source>Ir para página ...</source>
        <translation>Ir a página ...</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Página %1 de %2</source>
        <translation>Página %1 de %2</translation>
    </message>
</context>
<context>
    <name>TF_ProcessarContabilizacaoInconsistencia</name>
    <message>
        <source>Empresa</source>
        <translation>Empresa</translation>
    </message>
    <message>
        <source>Data</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Chave</source>
        <translation>Clave</translation>
    </message>
    <message>
        <source>Espécie</source>
        <translation>Especie</translation>
    </message>
    <message>
        <source>Documento</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>&amp;Imprime</source>
        <translation>&amp;Imprime</translation>
    </message>
    <message>
        <source>Imprimir o relatório</source>
        <translation>Imprimir el informe</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
    <message>
        <source>Total: </source>
        <translation>Total: </translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>Produção Automática</source>
        <translation>Producción Automática</translation>
    </message>
    <message>
        <source>O processo de leitura não terminou a caixa em andamento: a estação é encerrada sem ela.</source>
        <translation>El proceso de lectura no terminó la caja en curso: la estación se cierra sin ella.</translation>
    </message>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de Trabajo</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Atualiza Informações</source>
        <translation>Actualiza Informaciones</translation>
    </message>
    <message>
        <source>Tabela de Erros PLC/ERP</source>
        <translation>Tabla de Errores PLC/ERP</translation>
    </message>
    <message>
        <source>Legendas:</source>
        <translation>Leyendas:</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar Proceso Automáticamente</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>A estação não pode ser iniciada: </source>
        <translation>La estación no puede iniciarse: </translation>
    </message>
    <message>
        <source>Parado: </source>
        <translation>Detenido: </translation>
    </message>
    <message>
        <source>o nome da estação de trabalho não foi encontrado.</source>
        <translation>no se encontró el nombre de la estación de trabajo.</translation>
    </message>
    <message>
        <source>nenhuma linha de produção está selecionada.</source>
        <translation>ninguna línea de producción está seleccionada.</translation>
    </message>
    <message>
        <source>a data de produção não foi informada.</source>
        <translation>no se informó la fecha de producción.</translation>
    </message>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serial</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>TODAS</source>
        <translation>TODAS</translation>
    </message>
    <message>
        <source>O usuário %1 não tem linhas de produção automatizadas: verifique as empresas permitidas e as linhas de produção do usuário.</source>
        <translation>El usuario %1 no tiene líneas de producción automatizadas: verifique las empresas permitidas y las líneas de producción del usuario.</translation>
    </message>
    <message>
        <source>Linha de produção %1 não encontrada: ela não existe, não está ativa, não usa a esteira automatizada ou não é permitida ao usuário %2.</source>
        <translation>Línea de producción %1 no encontrada: no existe, no está activa, no usa la cinta automatizada o no está permitida al usuario %2.</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>A estação não foi iniciada: </source>
        <translation>La estación no se inició: </translation>
    </message>
    <message>
        <source>Reiniciando: </source>
        <translation>Reiniciando: </translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Disponible - Esperando Retorno...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando Retorno...</translation>
    </message>
    <message>
        <source>Tabela de Erros do PLC / ERP gravada em %1</source>
        <translation>Tabla de Errores del PLC / ERP grabada en %1</translation>
    </message>
    <message>
        <source>- Iniciar / Parar o processo</source>
        <translation>- Iniciar / Detener el proceso</translation>
    </message>
    <message>
        <source>Produção Automática - Esteira Torfresma</source>
        <translation>Producción Automática - Cinta Torfresma</translation>
    </message>
    <message>
        <source>Produção Automática - Esteira Aplipack</source>
        <translation>Producción Automática - Cinta Aplipack</translation>
    </message>
    <message>
        <source>A estação está em execução: clique em Parar (F10) antes de fechar a janela.</source>
        <translation>La estación está en ejecución: haga clic en Detener (F10) antes de cerrar la ventana.</translation>
    </message>
    <message>
        <source>A grade não foi atualizada: </source>
        <translation>La grilla no fue actualizada: </translation>
    </message>
</context>
<context>
    <name>TF_Single_Form5</name>
    <message>
        <source>&amp;Sair</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>&lt;Inserir um Título&gt;</source>
        <translation>&lt;Insertar un Título&gt;</translation>
    </message>
</context>
<context>
    <name>TModeloGrade</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>TRelatorioErros</name>
    <message>
        <source>Tabela de Erros do PLC / ERP</source>
        <translation>Tabla de Errores del PLC / ERP</translation>
    </message>
    <message>
        <source>Código DataMatrix</source>
        <translation>Código DataMatrix</translation>
    </message>
    <message>
        <source>Descrição do Erro</source>
        <translation>Descripción del Error</translation>
    </message>
    <message>
        <source>Emissão: </source>
        <translation>Emisión: </translation>
    </message>
    <message>
        <source>Pag.: %1/%2</source>
        <translation>Pág.: %1/%2</translation>
    </message>
    <message>
        <source>Não foi possível gravar a tabela de erros em %1</source>
        <translation>No fue posible grabar la tabla de errores en %1</translation>
    </message>
    <message>
        <source>Exemplos de Leitura</source>
        <translation>Ejemplos de Lectura</translation>
    </message>
</context>
</TS>
