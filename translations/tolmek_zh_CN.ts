<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_TW">
<context>
    <name>ApplicationSetup</name>
    <message>
        <source>Windows 通信端口初始化失败。</source>
        <translation>Windows 通信端口初始化失败。</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>無法建立 %1: %2</source>
        <translation>无法建立 %1: %2</translation>
    </message>
    <message>
        <source>無法寫入備份文件: %1</source>
        <translation>无法写入备份文件: %1</translation>
    </message>
    <message>
        <source>無法寫入塊 %1: %2</source>
        <translation>无法写入块 %1: %2</translation>
    </message>
    <message>
        <source>無法將 %1 寫到磁盤</source>
        <translation>无法将 %1 写到磁盘</translation>
    </message>
    <message>
        <source>無法將 %1 改名為 %2: %3</source>
        <translation>无法将 %1 改名为 %2: %3</translation>
    </message>
    <message>
        <source>另一個備份正在寫入 %1, 請稍後再試</source>
        <translation>另一个备份正在写入 %1, 请稍后再试</translation>
    </message>
    <message>
        <source>無法鎖定 %1: %2</source>
        <translation>无法锁定 %1: %2</translation>
    </message>
    <message>
        <source>%1 不是文件</source>
        <translation>%1 不是文件</translation>
    </message>
    <message>
        <source>這是空文件 (0 字節), 不是備份文件</source>
        <translation>这是空文件 (0 字节), 不是备份文件</translation>
    </message>
    <message>
        <source>文件有 %1 字節, 比任何備份文件都大</source>
        <translation>文件有 %1 字节, 比任何备份文件都大</translation>
    </message>
    <message>
        <source>無法打開 %1: %2</source>
        <translation>无法打开 %1: %2</translation>
    </message>
    <message>
        <source>不是完好的數據庫: %1</source>
        <translation>不是完好的数据库: %1</translation>
    </message>
    <message>
        <source>不是本程序的備份文件 (另一個SQLite數據庫)</source>
        <translation>不是本程序的备份文件 (另一个SQLite数据库)</translation>
    </message>
    <message>
        <source>另一格式的備份文件 (%1)</source>
        <translation>另一格式的备份文件 (%1)</translation>
    </message>
    <message>
        <source>沒有表 %1</source>
        <translation>没有表 %1</translation>
    </message>
    <message>
        <source>%1 不是普通的表, 而是 %2</source>
        <translation>%1 不是普通的表, 而是 %2</translation>
    </message>
    <message>
        <source>表 %1 的列不是 %2</source>
        <translation>表 %1 的列不是 %2</translation>
    </message>
    <message>
        <source>檢查這個文件所需的工作比任何備份文件都多</source>
        <translation>检查这个文件所需的工作比任何备份文件都多</translation>
    </message>
    <message>
        <source>無法讀取清單: %1</source>
        <translation>无法读取清单: %1</translation>
    </message>
    <message>
        <source>沒有清單</source>
        <translation>没有清单</translation>
    </message>
    <message>
        <source>清單多於一行</source>
        <translation>清单多于一行</translation>
    </message>
    <message>
        <source>清單的 %1 是 %2, 不是 %3</source>
        <translation>清单的 %1 是 %2, 不是 %3</translation>
    </message>
    <message>
        <source>清單註明另一格式</source>
        <translation>清单注明另一格式</translation>
    </message>
    <message>
        <source>清單的軸數 %1 不是 4, 5 或 6</source>
        <translation>清单的轴数 %1 不是 4, 5 或 6</translation>
    </message>
    <message>
        <source>無法讀取塊: %1</source>
        <translation>无法读取块: %1</translation>
    </message>
    <message>
        <source>多於 %1 塊</source>
        <translation>多于 %1 块</translation>
    </message>
    <message>
        <source>有一塊的塊號是 %1, 不是 integer</source>
        <translation>有一块的块号是 %1, 不是 integer</translation>
    </message>
    <message>
        <source>塊 %1: %2 是 %3, 不是 %4</source>
        <translation>块 %1: %2 是 %3, 不是 %4</translation>
    </message>
    <message>
        <source>塊 %1 不是備份保存的塊</source>
        <translation>块 %1 不是备份保存的块</translation>
    </message>
    <message>
        <source>塊 %1 出現多於一次</source>
        <translation>块 %1 出现多于一次</translation>
    </message>
    <message>
        <source>塊 %1: 浮點數個數 %2</source>
        <translation>块 %1: 浮点数个数 %2</translation>
    </message>
    <message>
        <source>塊 %1: %2 字節對 %3 個浮點數</source>
        <translation>块 %1: %2 字节对 %3 个浮点数</translation>
    </message>
    <message>
        <source>塊 %1: 校驗和不符</source>
        <translation>块 %1: 校验和不符</translation>
    </message>
    <message>
        <source>塊 %1: 類型與數據不符</source>
        <translation>块 %1: 类型与数据不符</translation>
    </message>
    <message>
        <source>塊 %1: 名稱與數據不符</source>
        <translation>块 %1: 名称与数据不符</translation>
    </message>
    <message>
        <source>塊 0 是 %1 軸的參數塊, 清單註明 %2 軸</source>
        <translation>块 0 是 %1 轴的参数块, 清单注明 %2 轴</translation>
    </message>
    <message>
        <source>塊 0 不是控制器接受的參數塊 (標記, 版本或長度)</source>
        <translation>块 0 不是控制器接受的参数块 (标记, 版本或长度)</translation>
    </message>
    <message>
        <source>塊 202 不是IO名稱塊</source>
        <translation>块 202 不是IO名称块</translation>
    </message>
    <message>
        <source>清單註明 %1 塊, 文件有 %2 塊</source>
        <translation>清单注明 %1 块, 文件有 %2 块</translation>
    </message>
    <message>
        <source>清單的字節數與塊不符</source>
        <translation>清单的字节数与块不符</translation>
    </message>
    <message>
        <source>無法讀取軸數 (狀態 %1)</source>
        <translation>无法读取轴数 (状态 %1)</translation>
    </message>
    <message>
        <source>無法讀取控制器的文本 (狀態 %1)</source>
        <translation>无法读取控制器的文本 (状态 %1)</translation>
    </message>
    <message>
        <source>無法讀取塊 %1 (狀態 %2)</source>
        <translation>无法读取块 %1 (状态 %2)</translation>
    </message>
    <message>
        <source>寫入塊 %1 失敗 (狀態 %2)</source>
        <translation>写入块 %1 失败 (状态 %2)</translation>
    </message>
    <message>
        <source>讀回塊 %1 失敗 (狀態 %2)</source>
        <translation>读回块 %1 失败 (状态 %2)</translation>
    </message>
    <message>
        <source>塊 %1 讀回的浮點數與寫入的不同</source>
        <translation>块 %1 读回的浮点数与写入的不同</translation>
    </message>
    <message>
        <source>塊 0 已寫入, 但讀不到控制器的畫面, 無法發出參數重讀 (狀態 %1)</source>
        <translation>块 0 已写入, 但读不到控制器的画面, 无法发出参数重读 (状态 %1)</translation>
    </message>
    <message>
        <source>塊 0 已寫入, 但無法發出參數重讀 (狀態 %1)</source>
        <translation>块 0 已写入, 但无法发出参数重读 (状态 %1)</translation>
    </message>
    <message>
        <source>沒有寫入任何塊</source>
        <translation>没有写入任何块</translation>
    </message>
    <message>
        <source>塊 %1 已寫入</source>
        <translation>块 %1 已写入</translation>
    </message>
    <message>
        <source>塊 %1 均已寫入</source>
        <translation>块 %1 均已写入</translation>
    </message>
    <message>
        <source>; 塊 %1 或保持原樣, 或已如備份</source>
        <translation>; 块 %1 或保持原样, 或已如备份</translation>
    </message>
    <message>
        <source>備份是 %1 軸控制器的, 此控制器是 %2 軸</source>
        <translation>备份是 %1 轴控制器的, 此控制器是 %2 轴</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-鏈接成功</source>
        <translation>绕线控制系统新IO—V2.0(20180305)-链接成功</translation>
    </message>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-鏈接失敗</source>
        <translation>绕线控制系统新IO—V2.0(20180305)-链接失败</translation>
    </message>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-鏈接出錯</source>
        <translation>绕线控制系统新IO—V2.0(20180305)-链接出错</translation>
    </message>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-未鏈接</source>
        <translation>绕线控制系统新IO—V2.0(20180305)-未链接</translation>
    </message>
    <message>
        <source>鏈接失敗</source>
        <translation>链接失败</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>标题</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>請先選擇要試運行的指令!</source>
        <translation>请先选择要试运行的指令!</translation>
    </message>
    <message>
        <source>只能試運行一條指令!</source>
        <translation>只能试运行一条指令!</translation>
    </message>
    <message>
        <source>不能試運行循環指令!</source>
        <translation>不能试运行循环指令!</translation>
    </message>
    <message>
        <source>行號錯!</source>
        <translation>行号错!</translation>
    </message>
    <message>
        <source>不能試運行同步運行指令!</source>
        <translation>不能试运行同步运行指令!</translation>
    </message>
    <message>
        <source>不能試運行文件調用指令!</source>
        <translation>不能试运行文件调用指令!</translation>
    </message>
    <message>
        <source>跳轉行號錯!</source>
        <translation>跳转行号错!</translation>
    </message>
    <message>
        <source>變量號錯!</source>
        <translation>变量号错!</translation>
    </message>
    <message>
        <source>運算符錯!</source>
        <translation>运算符错!</translation>
    </message>
    <message>
        <source>端口號錯!</source>
        <translation>端口号错!</translation>
    </message>
    <message>
        <source>指令參數錯誤!</source>
        <translation>指令参数错误!</translation>
    </message>
    <message>
        <source>文件已滿，不能新建指令!</source>
        <translation>文件已满，不能新建指令!</translation>
    </message>
    <message>
        <source>文件已滿，不能插入指令!</source>
        <translation>文件已满，不能插入指令!</translation>
    </message>
    <message>
        <source>請先選擇插入指令位置!</source>
        <translation>请先选择插入指令位置!</translation>
    </message>
    <message>
        <source>請選擇单一的插入位置!</source>
        <translation>请选择单一的插入位置!</translation>
    </message>
    <message>
        <source>請先選擇要修改的指令!</source>
        <translation>请先选择要修改的指令!</translation>
    </message>
    <message>
        <source>請選擇单一的修改指令!</source>
        <translation>请选择单一的修改指令!</translation>
    </message>
    <message>
        <source>文件名不能為空!</source>
        <translation>文件名不能为空!</translation>
    </message>
    <message>
        <source>文件名已存在!</source>
        <translation>文件名已存在!</translation>
    </message>
    <message>
        <source>是否保存文件修改!</source>
        <translation>是否保存文件修改!</translation>
    </message>
    <message>
        <source>控制器文件已滿!</source>
        <translation>控制器文件已满!</translation>
    </message>
    <message>
        <source>請先選擇要複製的文件!</source>
        <translation>请先选择要复制的文件!</translation>
    </message>
    <message>
        <source>源文件讀取錯誤!</source>
        <translation>源文件读取错误!</translation>
    </message>
    <message>
        <source>確定要刪除當前選擇文件嗎?</source>
        <translation>确定要删除当前选择文件吗?</translation>
    </message>
    <message>
        <source>請選擇要刪除的文件!</source>
        <translation>请选择要删除的文件!</translation>
    </message>
    <message>
        <source>請先選擇文件!</source>
        <translation>请先选择文件!</translation>
    </message>
    <message>
        <source>錯誤文件!</source>
        <translation>错误文件!</translation>
    </message>
    <message>
        <source>請先選擇要預覽的文件!</source>
        <translation>请先选择要预览的文件!</translation>
    </message>
    <message>
        <source>文件保存成功!</source>
        <translation>文件保存成功!</translation>
    </message>
    <message>
        <source>IO名稱保存不成功!</source>
        <translation>IO名称保存不成功!</translation>
    </message>
    <message>
        <source>IO名稱讀取錯誤!</source>
        <translation>IO名称读取错误!</translation>
    </message>
    <message>
        <source>下載成功!</source>
        <translation>下载成功!</translation>
    </message>
    <message>
        <source>確定要上傳控制器IO名稱嗎?</source>
        <translation>确定要上传控制器IO名称吗?</translation>
    </message>
    <message>
        <source>確定下載IO名稱到控制器嗎?</source>
        <translation>确定下载IO名称到控制器吗?</translation>
    </message>
    <message>
        <source>請先選擇要導出的文件!</source>
        <translation>请先选择要导出的文件!</translation>
    </message>
    <message>
        <source>導出文件ID錯!</source>
        <translation>导出文件ID错!</translation>
    </message>
    <message>
        <source>文件導出不成功!</source>
        <translation>文件导出不成功!</translation>
    </message>
    <message>
        <source>文件名已存在,要覆盖吗?</source>
        <translation>文件名已存在,要覆盖吗?</translation>
    </message>
    <message>
        <source>文件打不開!</source>
        <translation>文件打不开!</translation>
    </message>
    <message>
        <source>文件格式不對!</source>
        <translation>文件格式不对!</translation>
    </message>
    <message>
        <source>文件導入成功!</source>
        <translation>文件导入成功!</translation>
    </message>
    <message>
        <source>文件保存失敗!</source>
        <translation>文件保存失败!</translation>
    </message>
    <message>
        <source>請先選擇要刪除的步序!</source>
        <translation>请先选择要删除的步序!</translation>
    </message>
    <message>
        <source>確定要刪除當前步序嗎?</source>
        <translation>确定要删除当前步序吗?</translation>
    </message>
    <message>
        <source>請先選擇要剪切的步序!</source>
        <translation>请先选择要剪切的步序!</translation>
    </message>
    <message>
        <source>請先選擇要複製的步序!</source>
        <translation>请先选择要复制的步序!</translation>
    </message>
    <message>
        <source>沒有粘貼的內容!</source>
        <translation>没有粘贴的内容!</translation>
    </message>
    <message>
        <source>粘貼步序太多，超過文件最大長度!</source>
        <translation>粘贴步序太多，超过文件最大长度!</translation>
    </message>
    <message>
        <source>粘貼到文件末尾嗎?</source>
        <translation>粘贴到文件末尾吗?</translation>
    </message>
    <message>
        <source>覆蓋掉當前選擇行嗎?</source>
        <translation>覆盖掉当前选择行吗?</translation>
    </message>
    <message>
        <source>要覆蓋的步序不能有間隔!</source>
        <translation>要覆盖的步序不能有间隔!</translation>
    </message>
    <message>
        <source>U軸工件點值不能超過0~360度!</source>
        <translation>U轴工件点值不能超过0~360度!</translation>
    </message>
    <message>
        <source>U軸工件累點值不能超過0~360度!</source>
        <translation>U轴工件累点值不能超过0~360度!</translation>
    </message>
</context>
<context>
    <name>tolmek::access::PasswordDialog</name>
    <message>
        <source>請輸入參數設置密碼</source>
        <translation>请输入参数设置密码</translation>
    </message>
    <message>
        <source>請輸入密碼設置密碼</source>
        <translation>请输入密码设置密码</translation>
    </message>
    <message>
        <source>請輸入文件管理密碼</source>
        <translation>请输入文件管理密码</translation>
    </message>
    <message>
        <source>請輸入密碼</source>
        <translation>请输入密码</translation>
    </message>
    <message>
        <source>密碼輸入</source>
        <translation>密码输入</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>請輸入0到99999999之間的整數。</source>
        <translation>请输入0到99999999之间的整数。</translation>
    </message>
</context>
<context>
    <name>tolmek::alarm</name>
    <message>
        <source>输入%d </source>
        <translation>输入%d </translation>
    </message>
    <message>
        <source>移動輸出指令參數錯</source>
        <translation>移动输出指令参数错</translation>
    </message>
    <message>
        <source>絞線異常報警</source>
        <translation>绞线异常报警</translation>
    </message>
    <message>
        <source>運算符錯</source>
        <translation>运算符错</translation>
    </message>
    <message>
        <source>變量號錯</source>
        <translation>变量号错</translation>
    </message>
    <message>
        <source>同步指令運行錯</source>
        <translation>同步指令运行错</translation>
    </message>
    <message>
        <source>同步指令不能嵌套</source>
        <translation>同步指令不能嵌套</translation>
    </message>
    <message>
        <source>產量到達報警</source>
        <translation>产量到达报警</translation>
    </message>
    <message>
        <source>指令類型錯</source>
        <translation>指令类型错</translation>
    </message>
    <message>
        <source>循環嵌套太多</source>
        <translation>循环嵌套太多</translation>
    </message>
    <message>
        <source>行號錯</source>
        <translation>行号错</translation>
    </message>
    <message>
        <source>IO端口號錯</source>
        <translation>IO端口号错</translation>
    </message>
    <message>
        <source>X軸伺服告警</source>
        <translation>X轴伺服告警</translation>
    </message>
    <message>
        <source>Y軸伺服告警</source>
        <translation>Y轴伺服告警</translation>
    </message>
    <message>
        <source>Z軸伺服告警</source>
        <translation>Z轴伺服告警</translation>
    </message>
    <message>
        <source>U軸伺服告警</source>
        <translation>U轴伺服告警</translation>
    </message>
    <message>
        <source>A軸伺服告警</source>
        <translation>A轴伺服告警</translation>
    </message>
    <message>
        <source>B軸伺服告警</source>
        <translation>B轴伺服告警</translation>
    </message>
    <message>
        <source>X軸正限位報警</source>
        <translation>X轴正限位报警</translation>
    </message>
    <message>
        <source>Y軸正限位報警</source>
        <translation>Y轴正限位报警</translation>
    </message>
    <message>
        <source>Z軸正限位報警</source>
        <translation>Z轴正限位报警</translation>
    </message>
    <message>
        <source>U軸正限位報警</source>
        <translation>U轴正限位报警</translation>
    </message>
    <message>
        <source>A軸正限位報警</source>
        <translation>A轴正限位报警</translation>
    </message>
    <message>
        <source>B軸正限位報警</source>
        <translation>B轴正限位报警</translation>
    </message>
    <message>
        <source>X軸負限位報警</source>
        <translation>X轴负限位报警</translation>
    </message>
    <message>
        <source>Y軸負限位報警</source>
        <translation>Y轴负限位报警</translation>
    </message>
    <message>
        <source>Z軸負限位報警</source>
        <translation>Z轴负限位报警</translation>
    </message>
    <message>
        <source>U軸負限位報警</source>
        <translation>U轴负限位报警</translation>
    </message>
    <message>
        <source>A軸負限位報警</source>
        <translation>A轴负限位报警</translation>
    </message>
    <message>
        <source>B軸負限位報警</source>
        <translation>B轴负限位报警</translation>
    </message>
    <message>
        <source>斷線報警</source>
        <translation>断线报警</translation>
    </message>
    <message>
        <source>包膠門報警</source>
        <translation>包胶门报警</translation>
    </message>
    <message>
        <source>急停報警</source>
        <translation>急停报警</translation>
    </message>
    <message>
        <source>軸使能報警</source>
        <translation>轴使能报警</translation>
    </message>
    <message>
        <source>低氣壓報警</source>
        <translation>低气压报警</translation>
    </message>
    <message>
        <source>X軸速度過沖</source>
        <translation>X轴速度过冲</translation>
    </message>
    <message>
        <source>Y軸速度過沖</source>
        <translation>Y轴速度过冲</translation>
    </message>
    <message>
        <source>Z軸速度過沖</source>
        <translation>Z轴速度过冲</translation>
    </message>
    <message>
        <source>U軸速度過沖</source>
        <translation>U轴速度过冲</translation>
    </message>
    <message>
        <source>A軸速度過沖</source>
        <translation>A轴速度过冲</translation>
    </message>
    <message>
        <source>B軸速度過沖</source>
        <translation>B轴速度过冲</translation>
    </message>
</context>
<context>
    <name>tolmek::app::AboutDialog</name>
    <message>
        <source>关于 Tolmek</source>
        <translation>关于 Tolmek</translation>
    </message>
    <message>
        <source>Tolmek 1.0 版</source>
        <translation>Tolmek 1.0 版</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>tolmek::app::AlarmPage</name>
    <message>
        <source>報警列表</source>
        <translation>报警列表</translation>
    </message>
    <message>
        <source>報警類型</source>
        <translation>报警类型</translation>
    </message>
    <message>
        <source>退出報警</source>
        <translation>退出报警</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>示教速度:</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>工件坐标</translation>
    </message>
</context>
<context>
    <name>tolmek::app::AxisParametersPage</name>
    <message>
        <source>示教速度</source>
        <translation>示教速度</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ConfirmDialog</name>
    <message>
        <source>產量清零</source>
        <translation>产量清零</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>產量清零</source>
        <comment>caption of the delete-file question</comment>
        <translation>产量清零</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ConnectBar</name>
    <message>
        <source>鏈接</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>自動鏈接</source>
        <translation>自动链接</translation>
    </message>
    <message>
        <source>關閉鏈接</source>
        <translation>关闭链接</translation>
    </message>
    <message>
        <source>IP鏈接</source>
        <translation>IP链接</translation>
    </message>
</context>
<context>
    <name>tolmek::app::FileManagerPage</name>
    <message>
        <source>備份</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>還原</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>文件列表</translation>
    </message>
    <message>
        <source>文件ID</source>
        <translation>文件ID</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>步序数</source>
        <translation>步序数</translation>
    </message>
    <message>
        <source>讀取文件 %v/%m</source>
        <translation>读取文件 %v/%m</translation>
    </message>
    <message>
        <source>讀取文件</source>
        <translation>读取文件</translation>
    </message>
    <message>
        <source>新建文件</source>
        <translation>新建文件</translation>
    </message>
    <message>
        <source>複製文件</source>
        <translation>复制文件</translation>
    </message>
    <message>
        <source>刪除文件</source>
        <translation>删除文件</translation>
    </message>
    <message>
        <source>選擇文件</source>
        <translation>选择文件</translation>
    </message>
    <message>
        <source>編輯文件</source>
        <translation>编辑文件</translation>
    </message>
    <message>
        <source>返回主界面</source>
        <translation>返回主界面</translation>
    </message>
    <message>
        <source>文件導出</source>
        <translation>文件导出</translation>
    </message>
    <message>
        <source>文件導入</source>
        <translation>文件导入</translation>
    </message>
    <message>
        <source>新建文件名:</source>
        <translation>新建文件名:</translation>
    </message>
</context>
<context>
    <name>tolmek::app::InputWaitPage</name>
    <message>
        <source>輸入信號未到位</source>
        <translation>输入信号未到位</translation>
    </message>
    <message>
        <source>未到位輸入點:</source>
        <translation>未到位输入点:</translation>
    </message>
    <message>
        <source>輸入名稱</source>
        <translation>输入名称</translation>
    </message>
    <message>
        <source>排除</source>
        <translation>排除</translation>
    </message>
    <message>
        <source>跳過</source>
        <translation>跳过</translation>
    </message>
</context>
<context>
    <name>tolmek::app::IoTestDialog</name>
    <message>
        <source>要保存IO名稱設置嗎?</source>
        <translation>要保存IO名称设置吗?</translation>
    </message>
    <message>
        <source>綠 (1)</source>
        <translation>绿 (1)</translation>
    </message>
    <message>
        <source>紅 (0)</source>
        <translation>红 (0)</translation>
    </message>
    <message>
        <source>未讀</source>
        <translation>未读</translation>
    </message>
    <message>
        <source>IO名称设置</source>
        <translation>IO名称设置</translation>
    </message>
    <message>
        <source>從控制器
上傳IO名稱</source>
        <translation>从控制器
上传IO名称</translation>
    </message>
    <message>
        <source>從控制器上傳IO名稱</source>
        <translation>从控制器上传IO名称</translation>
    </message>
    <message>
        <source>下載IO名稱
到控制器</source>
        <translation>下载IO名称
到控制器</translation>
    </message>
    <message>
        <source>下載IO名稱到控制器</source>
        <translation>下载IO名称到控制器</translation>
    </message>
    <message>
        <source>保存
IO名称设置</source>
        <translation>保存
IO名称设置</translation>
    </message>
    <message>
        <source>保存IO名称设置</source>
        <translation>保存IO名称设置</translation>
    </message>
    <message>
        <source>取消
IO名称设置</source>
        <translation>取消
IO名称设置</translation>
    </message>
    <message>
        <source>取消IO名称设置</source>
        <translation>取消IO名称设置</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>輸入口</source>
        <translation>输入口</translation>
    </message>
    <message>
        <source>輸出%1</source>
        <translation>输出%1</translation>
    </message>
    <message>
        <source>輸入%1</source>
        <translation>输入%1</translation>
    </message>
    <message>
        <source> 名稱</source>
        <translation> 名称</translation>
    </message>
</context>
<context>
    <name>tolmek::app::LibrarySetup</name>
    <message>
        <source>控制器函式庫：內建線路客戶端</source>
        <translation>控制器函数库：内置线路客户端</translation>
    </message>
    <message>
        <source>控制器函式庫：%1，前綴 %2（來自 %3）</source>
        <translation>控制器函数库：%1，前缀 %2（来自 %3）</translation>
    </message>
    <message>
        <source>控制器函式庫無法使用，程式結束。
%1</source>
        <translation>控制器函数库无法使用，程序结束。
%1</translation>
    </message>
</context>
<context>
    <name>tolmek::app::MainWindow</name>
    <message>
        <source>关于 Tolmek(&amp;A)...</source>
        <translation>关于 Tolmek(&amp;A)...</translation>
    </message>
    <message>
        <source>打開文件</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>歡迎使用Varnis全自動繞線系統</source>
        <translation>欢迎使用Varnis全自动绕线系统</translation>
    </message>
    <message>
        <source>生產記錄無法打開: %1</source>
        <translation>生产记录无法打开: %1</translation>
    </message>
    <message>
        <source>生產記錄被其他程序鎖定, 稍後再試</source>
        <translation>生产记录被其他程序锁定, 稍后再试</translation>
    </message>
    <message>
        <source>生產記錄文件不可寫入, 稍後再試</source>
        <translation>生产记录文件不可写入, 稍后再试</translation>
    </message>
    <message>
        <source>磁盤已滿, 生產記錄暫停</source>
        <translation>磁盘已满, 生产记录暂停</translation>
    </message>
    <message>
        <source>生產記錄文件損壞, 已另存為 %1, 新記錄已開始</source>
        <translation>生产记录文件损坏, 已另存为 %1, 新记录已开始</translation>
    </message>
    <message>
        <source>生產記錄出錯: %1</source>
        <translation>生产记录出错: %1</translation>
    </message>
    <message>
        <source>另一個程序正在記錄到此生產記錄文件, 本窗口不記錄</source>
        <translation>另一个程序正在记录到此生产记录文件, 本窗口不记录</translation>
    </message>
    <message>
        <source>生產記錄文件損壞, 無法移開, 暫不記錄: %1</source>
        <translation>生产记录文件损坏, 无法移开, 暂不记录: %1</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ManualPage</name>
    <message>
        <source>X軸復位</source>
        <translation>X轴复位</translation>
    </message>
    <message>
        <source>Y軸復位</source>
        <translation>Y轴复位</translation>
    </message>
    <message>
        <source>Z軸復位</source>
        <translation>Z轴复位</translation>
    </message>
    <message>
        <source>U軸復位</source>
        <translation>U轴复位</translation>
    </message>
    <message>
        <source>A軸復位</source>
        <translation>A轴复位</translation>
    </message>
    <message>
        <source>B軸復位</source>
        <translation>B轴复位</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>工件坐标</translation>
    </message>
    <message>
        <source>設定位置</source>
        <translation>设定位置</translation>
    </message>
    <message>
        <source>速度(%):</source>
        <translation>速度(%):</translation>
    </message>
    <message>
        <source>主軸方向:</source>
        <translation>主轴方向:</translation>
    </message>
    <message>
        <source>不參與</source>
        <translation>不参与</translation>
    </message>
    <message>
        <source>逆時針</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>順時針</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>運動控制</source>
        <translation>运动控制</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>示教速度:</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>返回主界面</source>
        <translation>返回主界面</translation>
    </message>
</context>
<context>
    <name>tolmek::app::OtherSettingsPage</name>
    <message>
        <source>串行伺服報警有效電平</source>
        <translation>串行伺服报警有效电平</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ParameterDialog</name>
    <message>
        <source>速度/補償/脉衝設置</source>
        <translation>速度/补偿/脉冲设置</translation>
    </message>
    <message>
        <source>限位/復位設置</source>
        <translation>限位/复位设置</translation>
    </message>
    <message>
        <source>工件零點</source>
        <translation>工件零点</translation>
    </message>
    <message>
        <source>復位條件</source>
        <translation>复位条件</translation>
    </message>
    <message>
        <source>其它設置</source>
        <translation>其它设置</translation>
    </message>
    <message>
        <source>密碼設置</source>
        <translation>密码设置</translation>
    </message>
    <message>
        <source>參數設置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>tolmek::app::PlantStatusLabel</name>
    <message>
        <source>工廠連線: 關閉</source>
        <translation>工厂连线: 关闭</translation>
    </message>
    <message>
        <source>工廠連線: 關閉 (%1)</source>
        <translation>工厂连线: 关闭 (%1)</translation>
    </message>
    <message>
        <source>設定有誤: %1</source>
        <translation>设定有误: %1</translation>
    </message>
    <message>
        <source>無法連到代理伺服器 %1: %2</source>
        <translation>无法连到代理服务器 %1: %2</translation>
    </message>
    <message>
        <source>代理伺服器 %1 拒絕登錄 (用戶名或密碼錯誤)</source>
        <translation>代理服务器 %1 拒绝登录 (用户名或密码错误)</translation>
    </message>
    <message>
        <source>代理伺服器 %1 拒絕連接: %2</source>
        <translation>代理服务器 %1 拒绝连接: %2</translation>
    </message>
    <message>
        <source>與代理伺服器 %1 的 TLS 連接被拒絕: %2</source>
        <translation>与代理服务器 %1 的 TLS 连接被拒绝: %2</translation>
    </message>
    <message>
        <source>生產記錄無法讀取: %1</source>
        <translation>生产记录无法读取: %1</translation>
    </message>
    <message>
        <source>工廠連線: 正在連接 %1</source>
        <translation>工厂连线: 正在连接 %1</translation>
    </message>
    <message>
        <source>工廠連線: 已連接 %1</source>
        <translation>工厂连线: 已连接 %1</translation>
    </message>
    <message>
        <source>工廠連線: 已連接 %1, %2 條記錄待發送</source>
        <translation>工厂连线: 已连接 %1, %2 条记录待发送</translation>
    </message>
    <message>
        <source>工廠連線: 自 %1 起中斷, %2 條記錄待發送</source>
        <translation>工厂连线: 自 %1 起中断, %2 条记录待发送</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ProductionSetDialog</name>
    <message>
        <source>產量設定</source>
        <translation>产量设定</translation>
    </message>
    <message>
        <source>設定產量:</source>
        <translation>设定产量:</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>设定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>請輸入0到100000之間的數值!</source>
        <translation>请输入0到100000之间的数值!</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ProgramEditorPage</name>
    <message>
        <source>文件%1不存在，不能編輯!請在文件管理中新建或選擇文件。</source>
        <translation>文件%1不存在，不能编辑!请在文件管理中新建或选择文件。</translation>
    </message>
    <message>
        <source>未能讀取當前文件，不能編輯!請重新進入文件編輯。</source>
        <translation>未能读取当前文件，不能编辑!请重新进入文件编辑。</translation>
    </message>
    <message>
        <source>復原</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>復原上一次修改 (Ctrl+Z)</source>
        <translation>撤销上一次修改 (Ctrl+Z)</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>重做復原的修改 (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>重做撤销的修改 (Ctrl+Shift+Z, Ctrl+Y)</translation>
    </message>
    <message>
        <source>文件瀏覽</source>
        <translation>文件浏览</translation>
    </message>
    <message>
        <source>I/O測試</source>
        <translation>I/O测试</translation>
    </message>
    <message>
        <source>新建指令</source>
        <translation>新建指令</translation>
    </message>
    <message>
        <source>插入指令</source>
        <translation>插入指令</translation>
    </message>
    <message>
        <source>修改指令</source>
        <translation>修改指令</translation>
    </message>
    <message>
        <source>刪除指令</source>
        <translation>删除指令</translation>
    </message>
    <message>
        <source>剪切指令</source>
        <translation>剪切指令</translation>
    </message>
    <message>
        <source>複製指令</source>
        <translation>复制指令</translation>
    </message>
    <message>
        <source>粘貼指令</source>
        <translation>粘贴指令</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>文件名修改</source>
        <translation>文件名修改</translation>
    </message>
    <message>
        <source>試運行</source>
        <translation>试运行</translation>
    </message>
    <message>
        <source>復位</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>文件號 文件名     指令數</source>
        <translation>文件号 文件名     指令数</translation>
    </message>
    <message>
        <source>指令</source>
        <translation>指令</translation>
    </message>
    <message>
        <source>工件座標 X(mm):</source>
        <translation>工件坐标 X(mm):</translation>
    </message>
    <message>
        <source>文件名:</source>
        <translation>文件名:</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>工件坐标</translation>
    </message>
    <message>
        <source>檢查文件名…</source>
        <translation>检查文件名…</translation>
    </message>
</context>
<context>
    <name>tolmek::app::PromptDispatcher</name>
    <message>
        <source>產量確定要清零嗎?</source>
        <translation>产量确定要清零吗?</translation>
    </message>
    <message>
        <source>確定要刪除當前選擇文件嗎?</source>
        <translation>确定要删除当前选择文件吗?</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ResetInputsPage</name>
    <message>
        <source>復位前需要檢測的IO</source>
        <translation>复位前需要检测的IO</translation>
    </message>
    <message>
        <source>輸入%1</source>
        <translation>输入%1</translation>
    </message>
</context>
<context>
    <name>tolmek::app::RunPage</name>
    <message>
        <source>復位</source>
        <translation>复位</translation>
    </message>
    <message>
        <source>暫停</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>參數設置</source>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>文件管理</translation>
    </message>
    <message>
        <source>回零</source>
        <translation>回零</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>工件坐标</translation>
    </message>
    <message>
        <source>單次  個  耗時  分 秒</source>
        <translation>单次  个  耗时  分 秒</translation>
    </message>
    <message>
        <source>文件號 文件名     指令數</source>
        <translation>文件号 文件名     指令数</translation>
    </message>
    <message>
        <source>程序列表</source>
        <translation>程序列表</translation>
    </message>
    <message>
        <source>主軸轉數:</source>
        <translation>主轴转数:</translation>
    </message>
    <message>
        <source>繞線圈數:</source>
        <translation>绕线圈数:</translation>
    </message>
    <message>
        <source>系统狀態:</source>
        <translation>系统状态:</translation>
    </message>
    <message>
        <source>設定產量:</source>
        <translation>设定产量:</translation>
    </message>
    <message>
        <source>當前產量:</source>
        <translation>当前产量:</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>设定</translation>
    </message>
    <message>
        <source>產量清零</source>
        <translation>产量清零</translation>
    </message>
    <message>
        <source>啟動</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>手動操作</source>
        <translation>手动操作</translation>
    </message>
    <message>
        <source>I/O測試</source>
        <translation>I/O测试</translation>
    </message>
    <message>
        <source>文件编辑</source>
        <translation>文件编辑</translation>
    </message>
    <message>
        <source>等待預約</source>
        <translation>等待预约</translation>
    </message>
    <message>
        <source>預約成功</source>
        <translation>预约成功</translation>
    </message>
    <message>
        <source>單步</source>
        <translation>单步</translation>
    </message>
    <message>
        <source>正常</source>
        <comment>system state</comment>
        <translation>正常</translation>
    </message>
    <message>
        <source>待機</source>
        <comment>system state</comment>
        <translation>待机</translation>
    </message>
    <message>
        <source>復位</source>
        <comment>system state</comment>
        <translation>复位</translation>
    </message>
    <message>
        <source>運行</source>
        <comment>system state</comment>
        <translation>运行</translation>
    </message>
    <message>
        <source>手動</source>
        <comment>system state</comment>
        <translation>手动</translation>
    </message>
    <message>
        <source>暫停</source>
        <comment>system state</comment>
        <translation>暂停</translation>
    </message>
    <message>
        <source>編輯文件</source>
        <comment>system state</comment>
        <translation>编辑文件</translation>
    </message>
    <message>
        <source>參數設置</source>
        <comment>system state</comment>
        <translation>参数设置</translation>
    </message>
    <message>
        <source>文件管理</source>
        <comment>system state</comment>
        <translation>文件管理</translation>
    </message>
    <message>
        <source>回零</source>
        <comment>system state</comment>
        <translation>回零</translation>
    </message>
    <message>
        <source>軟限位</source>
        <comment>system state</comment>
        <translation>软限位</translation>
    </message>
    <message>
        <source>單次%02d個  耗時%03d分%02d秒</source>
        <translation>单次%02d个  耗时%03d分%02d秒</translation>
    </message>
    <message>
        <source>生產記錄</source>
        <translation>生产记录</translation>
    </message>
</context>
<context>
    <name>tolmek::app::TapeWireDialog</name>
    <message>
        <source>漏包膠&amp;斷線提示  燈亮紅色表示漏包膠</source>
        <translation>漏包胶&amp;断线提示  灯亮红色表示漏包胶</translation>
    </message>
    <message>
        <source>斷線檢測報警燈:</source>
        <translation>断线检测报警灯:</translation>
    </message>
    <message>
        <source>斷線檢測報警燈</source>
        <translation>断线检测报警灯</translation>
    </message>
    <message>
        <source>退 出</source>
        <translation>退 出</translation>
    </message>
</context>
<context>
    <name>tolmek::app::TeachSpeedSelector</name>
    <message>
        <source>示教速度</source>
        <translation>示教速度</translation>
    </message>
    <message>
        <source>低速</source>
        <translation>低速</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>中速</translation>
    </message>
    <message>
        <source>高速</source>
        <translation>高速</translation>
    </message>
</context>
<context>
    <name>tolmek::app::WarningDialog</name>
    <message>
        <source>請先復位!</source>
        <translation>请先复位!</translation>
    </message>
    <message>
        <source>系統狀態不對!</source>
        <translation>系统状态不对!</translation>
    </message>
    <message>
        <source>文件不存在或格式不對!</source>
        <translation>文件不存在或格式不对!</translation>
    </message>
    <message>
        <source>請插入U盤!</source>
        <translation>请插入U盘!</translation>
    </message>
    <message>
        <source>請選擇要下載的文件!</source>
        <translation>请选择要下载的文件!</translation>
    </message>
    <message>
        <source>U盤中已存在該文件!</source>
        <translation>U盘中已存在该文件!</translation>
    </message>
    <message>
        <source>寫U盤文件失敗!</source>
        <translation>写U盘文件失败!</translation>
    </message>
    <message>
        <source>文件名已存在!</source>
        <translation>文件名已存在!</translation>
    </message>
    <message>
        <source>控制器文件已存滿!</source>
        <translation>控制器文件已存满!</translation>
    </message>
    <message>
        <source>IO端口號錯!</source>
        <translation>IO端口号错!</translation>
    </message>
    <message>
        <source>運算符錯!</source>
        <translation>运算符错!</translation>
    </message>
    <message>
        <source>變量號錯!</source>
        <translation>变量号错!</translation>
    </message>
    <message>
        <source>行號錯!</source>
        <translation>行号错!</translation>
    </message>
    <message>
        <source>試運行中，請稍後。。。</source>
        <translation>试运行中，请稍后。。。</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>tolmek::app::WorkpieceZeroPage</name>
    <message>
        <source>工件零點</source>
        <translation>工件零点</translation>
    </message>
    <message>
        <source>工件零點 </source>
        <translation>工件零点 </translation>
    </message>
    <message>
        <source>機械座標</source>
        <translation>机械坐标</translation>
    </message>
    <message>
        <source>載入</source>
        <translation>载入</translation>
    </message>
    <message>
        <source>運動控制</source>
        <translation>运动控制</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>示教速度:</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>復位</source>
        <translation>复位</translation>
    </message>
</context>
<context>
    <name>tolmek::editor</name>
    <message>
        <source>插入指令</source>
        <translation>插入指令</translation>
    </message>
    <message>
        <source>修改指令</source>
        <translation>修改指令</translation>
    </message>
    <message>
        <source>新建指令</source>
        <translation>新建指令</translation>
    </message>
    <message>
        <source>請輸入一個不小於 0 的整數。</source>
        <translation>请输入一个不小于 0 的整数。</translation>
    </message>
    <message>
        <source>請輸入一個介於 %1 和 %2 之間的整數。</source>
        <translation>请输入一个介于 %1 和 %2 之间的整数。</translation>
    </message>
    <message>
        <source>請輸入一個數字。</source>
        <translation>请输入一个数字。</translation>
    </message>
    <message>
        <source>高電平有效</source>
        <translation>高电平有效</translation>
    </message>
    <message>
        <source>低電平有效</source>
        <translation>低电平有效</translation>
    </message>
    <message>
        <source>上升沿+下降沿</source>
        <translation>上升沿+下降沿</translation>
    </message>
    <message>
        <source>上升沿</source>
        <translation>上升沿</translation>
    </message>
    <message>
        <source>下降沿</source>
        <translation>下降沿</translation>
    </message>
    <message>
        <source>變量%1</source>
        <translation>变量%1</translation>
    </message>
    <message>
        <source>直接賦值</source>
        <translation>直接赋值</translation>
    </message>
    <message>
        <source>運算賦值</source>
        <translation>运算赋值</translation>
    </message>
    <message>
        <source>無條件跳轉</source>
        <translation>无条件跳转</translation>
    </message>
    <message>
        <source>變量值判斷</source>
        <translation>变量值判断</translation>
    </message>
    <message>
        <source>輸入口狀態對比</source>
        <translation>输入口状态对比</translation>
    </message>
    <message>
        <source>低電平</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>高電平</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>暫停有效</source>
        <translation>暂停有效</translation>
    </message>
    <message>
        <source>暫停無效</source>
        <translation>暂停无效</translation>
    </message>
    <message>
        <source>順時針</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>逆時針</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>幅寬優先</source>
        <translation>幅宽优先</translation>
    </message>
    <message>
        <source>同數疊繞</source>
        <translation>同数叠绕</translation>
    </message>
    <message>
        <source>異數疊繞</source>
        <translation>异数叠绕</translation>
    </message>
    <message>
        <source>水平</source>
        <translation>水平</translation>
    </message>
    <message>
        <source>垂直</source>
        <translation>垂直</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::CallFilePage</name>
    <message>
        <source>文件調用</source>
        <translation>文件调用</translation>
    </message>
    <message>
        <source>調用文件ID:</source>
        <translation>调用文件ID:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::DelayPage</name>
    <message>
        <source>延時參數</source>
        <translation>延时参数</translation>
    </message>
    <message>
        <source>延時:</source>
        <translation>延时:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::EndPage</name>
    <message>
        <source>程序結束</source>
        <translation>程序结束</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::InstructionDialog</name>
    <message>
        <source>指令類型</source>
        <translation>指令类型</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>指令类型错误!</source>
        <translation>指令类型错误!</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::InstructionPage</name>
    <message>
        <source>指令參數錯誤!</source>
        <translation>指令参数错误!</translation>
    </message>
    <message>
        <source>試運行</source>
        <translation>试运行</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::JogPanel</name>
    <message>
        <source>運動控制</source>
        <translation>运动控制</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>示教速度:</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>工件坐标</translation>
    </message>
    <message>
        <source>工件座標 </source>
        <translation>工件坐标 </translation>
    </message>
</context>
<context>
    <name>tolmek::editor::JumpPage</name>
    <message>
        <source>條件跳轉</source>
        <translation>条件跳转</translation>
    </message>
    <message>
        <source>跳轉條件:</source>
        <translation>跳转条件:</translation>
    </message>
    <message>
        <source>變量</source>
        <translation>变量</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>比较</translation>
    </message>
    <message>
        <source>比較值</source>
        <translation>比较值</translation>
    </message>
    <message>
        <source>輸入口</source>
        <translation>输入口</translation>
    </message>
    <message>
        <source>電平</source>
        <translation>电平</translation>
    </message>
    <message>
        <source>跳轉行號:</source>
        <translation>跳转行号:</translation>
    </message>
    <message>
        <source>說明:當條件滿足時跳到指令行執行。</source>
        <translation>说明:当条件满足时跳到指令行执行。</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::LoopPage</name>
    <message>
        <source>循環</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>循環從起始行開始，到循環指令上一行結束；</source>
        <translation>循环从起始行开始，到循环指令上一行结束；</translation>
    </message>
    <message>
        <source>循環起始行務必小於當前循環指令行號；</source>
        <translation>循环起始行务必小于当前循环指令行号；</translation>
    </message>
    <message>
        <source>循環最多5層嵌套。</source>
        <translation>循环最多5层嵌套。</translation>
    </message>
    <message>
        <source>循環起始行:</source>
        <translation>循环起始行:</translation>
    </message>
    <message>
        <source>循環次數:</source>
        <translation>循环次数:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::MoveABPage</name>
    <message>
        <source>擴展AB軸參數</source>
        <translation>扩展AB轴参数</translation>
    </message>
    <message>
        <source>相對坐標</source>
        <translation>相对坐标</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>速度:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::MoveOutputPage</name>
    <message>
        <source>移動輸出</source>
        <translation>移动输出</translation>
    </message>
    <message>
        <source>B軸設定位置:</source>
        <translation>B轴设定位置:</translation>
    </message>
    <message>
        <source>IO輸出座標:</source>
        <translation>IO输出坐标:</translation>
    </message>
    <message>
        <source>輸出:</source>
        <translation>输出:</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>速度:</translation>
    </message>
    <message>
        <source>加減速時間:</source>
        <translation>加减速时间:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>座標載入</source>
        <translation>坐标载入</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::MovePage</name>
    <message>
        <source>移動參數</source>
        <translation>移动参数</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>速度:</translation>
    </message>
    <message>
        <source>U軸方向:</source>
        <translation>U轴方向:</translation>
    </message>
    <message>
        <source>座標載入</source>
        <translation>坐标载入</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::OutputPage</name>
    <message>
        <source>輸出參數</source>
        <translation>输出参数</translation>
    </message>
    <message>
        <source>延時</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>輸出%1:</source>
        <translation>输出%1:</translation>
    </message>
    <message>
        <source> 延時</source>
        <translation> 延时</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::PausePage</name>
    <message>
        <source>暫停參數</source>
        <translation>暂停参数</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::ProgramLines</name>
    <message>
        <source>指令</source>
        <translation>指令</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SetVariablePage</name>
    <message>
        <source>變量賦值</source>
        <translation>变量赋值</translation>
    </message>
    <message>
        <source>賦值方式:</source>
        <translation>赋值方式:</translation>
    </message>
    <message>
        <source>目標變量</source>
        <translation>目标变量</translation>
    </message>
    <message>
        <source>源變量</source>
        <translation>源变量</translation>
    </message>
    <message>
        <source>賦值</source>
        <translation>赋值</translation>
    </message>
    <message>
        <source>運算符</source>
        <translation>运算符</translation>
    </message>
    <message>
        <source>運算值</source>
        <translation>运算值</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SingleOutputPage</name>
    <message>
        <source>單點輸出</source>
        <translation>单点输出</translation>
    </message>
    <message>
        <source>輸出:</source>
        <translation>输出:</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>延時</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>輸入:</source>
        <translation>输入:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SpindlePositionPage</name>
    <message>
        <source>主軸定位</source>
        <translation>主轴定位</translation>
    </message>
    <message>
        <source>主軸座標為相對座標；</source>
        <translation>主轴坐标为相对坐标；</translation>
    </message>
    <message>
        <source>正值主軸逆時針旋轉，負值主軸順時針旋轉。</source>
        <translation>正值主轴逆时针旋转，负值主轴顺时针旋转。</translation>
    </message>
    <message>
        <source>主軸-U軸:</source>
        <translation>主轴-U轴:</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>速度:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SyncRunPage</name>
    <message>
        <source>同步運行</source>
        <translation>同步运行</translation>
    </message>
    <message>
        <source>同步起始行:</source>
        <translation>同步起始行:</translation>
    </message>
    <message>
        <source>同步結束行:</source>
        <translation>同步结束行:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::TapeCheckPage</name>
    <message>
        <source>包膠檢測</source>
        <translation>包胶检测</translation>
    </message>
    <message>
        <source>包膠檢測:</source>
        <translation>包胶检测:</translation>
    </message>
    <message>
        <source>脉衝計數方式:</source>
        <translation>脉冲计数方式:</translation>
    </message>
    <message>
        <source>报警脉冲数:</source>
        <translation>报警脉冲数:</translation>
    </message>
    <message>
        <source>檢測軸號:</source>
        <translation>检测轴号:</translation>
    </message>
    <message>
        <source>檢測軸號 %1</source>
        <translation>检测轴号 %1</translation>
    </message>
    <message>
        <source>上升沿+下降沿：有上升沿或下降沿變化時，脉衝數加一。</source>
        <translation>上升沿+下降沿：有上升沿或下降沿变化时，脉冲数加一。</translation>
    </message>
    <message>
        <source>上升沿：有上升沿變化時，脉衝數加一。</source>
        <translation>上升沿：有上升沿变化时，脉冲数加一。</translation>
    </message>
    <message>
        <source>下降沿：有下降沿變化時，脉衝數加一。</source>
        <translation>下降沿：有下降沿变化时，脉冲数加一。</translation>
    </message>
    <message>
        <source>包膠檢測關閉時,進行數據比對,</source>
        <translation>包胶检测关闭时,进行数据比对,</translation>
    </message>
    <message>
        <source>低於報警脉衝數的為包膠異常。 </source>
        <translation>低于报警脉冲数的为包胶异常。 </translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WaitInputPage</name>
    <message>
        <source>等待輸入</source>
        <translation>等待输入</translation>
    </message>
    <message>
        <source>輸入%1:</source>
        <translation>输入%1:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WindPage</name>
    <message>
        <source>繞線參數</source>
        <translation>绕线参数</translation>
    </message>
    <message>
        <source>總圈數:</source>
        <translation>总圈数:</translation>
    </message>
    <message>
        <source>圈</source>
        <translation>圈</translation>
    </message>
    <message>
        <source>線徑:</source>
        <translation>线径:</translation>
    </message>
    <message>
        <source>停止角度:</source>
        <translation>停止角度:</translation>
    </message>
    <message>
        <source>度</source>
        <translation>度</translation>
    </message>
    <message>
        <source>主軸轉速:</source>
        <translation>主轴转速:</translation>
    </message>
    <message>
        <source>繞線方向:</source>
        <translation>绕线方向:</translation>
    </message>
    <message>
        <source>繞線方式:</source>
        <translation>绕线方式:</translation>
    </message>
    <message>
        <source>幅寬:</source>
        <translation>幅宽:</translation>
    </message>
    <message>
        <source>加速時間:</source>
        <translation>加速时间:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>減速時間:</source>
        <translation>减速时间:</translation>
    </message>
    <message>
        <source>起繞空轉:</source>
        <translation>起绕空转:</translation>
    </message>
    <message>
        <source>換向倒角:</source>
        <translation>换向倒角:</translation>
    </message>
    <message>
        <source>單層圈數:</source>
        <translation>单层圈数:</translation>
    </message>
    <message>
        <source>奇層圈數:</source>
        <translation>奇层圈数:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WireBreakCheckPage</name>
    <message>
        <source>斷線檢測</source>
        <translation>断线检测</translation>
    </message>
    <message>
        <source>輸入</source>
        <translation>输入</translation>
    </message>
    <message>
        <source>報警有效電平</source>
        <translation>报警有效电平</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WrapPinPage</name>
    <message>
        <source>纏腳參數</source>
        <translation>缠脚参数</translation>
    </message>
    <message>
        <source>圈數:</source>
        <translation>圈数:</translation>
    </message>
    <message>
        <source>圈</source>
        <translation>圈</translation>
    </message>
    <message>
        <source>間隔:</source>
        <translation>间隔:</translation>
    </message>
    <message>
        <source>角度:</source>
        <translation>角度:</translation>
    </message>
    <message>
        <source>度</source>
        <translation>度</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>速度:</translation>
    </message>
    <message>
        <source>纏腳方向</source>
        <translation>缠脚方向</translation>
    </message>
    <message>
        <source>纏腳方向 平面</source>
        <translation>缠脚方向 平面</translation>
    </message>
    <message>
        <source>纏腳方向 旋向</source>
        <translation>缠脚方向 旋向</translation>
    </message>
    <message>
        <source>圓心</source>
        <translation>圆心</translation>
    </message>
    <message>
        <source>圓心 </source>
        <translation>圆心 </translation>
    </message>
    <message>
        <source>定位</source>
        <translation>定位</translation>
    </message>
    <message>
        <source>載入</source>
        <translation>载入</translation>
    </message>
    <message>
        <source>纏腳起點</source>
        <translation>缠脚起点</translation>
    </message>
    <message>
        <source>至起點</source>
        <translation>至起点</translation>
    </message>
</context>
<context>
    <name>tolmek::files</name>
    <message>
        <source>當前文件ID:%02d/%02d  文件名:</source>
        <translation>当前文件ID:%02d/%02d  文件名:</translation>
    </message>
    <message>
        <source>当前文件号:   文件名:</source>
        <translation>当前文件号:   文件名:</translation>
    </message>
</context>
<context>
    <name>tolmek::files::BackupActions</name>
    <message>
        <source>備份 %v/%m</source>
        <translation>备份 %v/%m</translation>
    </message>
    <message>
        <source>備份失敗, 沒有寫入文件。</source>
        <translation>备份失败, 没有写入文件。</translation>
    </message>
    <message>
        <source>備份文件寫入失敗!</source>
        <translation>备份文件写入失败!</translation>
    </message>
    <message>
        <source>備份完成: %1 個文件, %2 塊, %3 字節。</source>
        <translation>备份完成: %1 个文件, %2 块, %3 字节。</translation>
    </message>
    <message>
        <source>備份文件無效, 沒有寫入任何內容。</source>
        <translation>备份文件无效, 没有写入任何内容。</translation>
    </message>
    <message>
        <source>讀取控制器失敗, 沒有寫入任何內容。</source>
        <translation>读取控制器失败, 没有写入任何内容。</translation>
    </message>
    <message>
        <source>讀取控制器 %v/%m</source>
        <translation>读取控制器 %v/%m</translation>
    </message>
    <message>
        <source>還原 %v/%m</source>
        <translation>还原 %v/%m</translation>
    </message>
    <message>
        <source>還原中斷!</source>
        <translation>还原中断!</translation>
    </message>
    <message>
        <source>還原完成: 寫入 %1 塊。</source>
        <translation>还原完成: 写入 %1 块。</translation>
    </message>
    <message>
        <source>控制器在離開參數畫面或下次啟動時讀入新的參數。</source>
        <translation>控制器在离开参数画面或下次启动时读入新的参数。</translation>
    </message>
    <message>
        <source>檢查備份文件</source>
        <translation>检查备份文件</translation>
    </message>
    <message>
        <source>備份到</source>
        <translation>备份到</translation>
    </message>
    <message>
        <source>選擇備份文件</source>
        <translation>选择备份文件</translation>
    </message>
    <message>
        <source>備份是 %1 軸控制器的, 此控制器是 %2 軸。強制還原後, 此控制器收到 %1 軸的參數塊, 下次啟動時會拒絕它。仍要還原嗎?</source>
        <translation>备份是 %1 轴控制器的, 此控制器是 %2 轴。强制还原后, 此控制器收到 %1 轴的参数块, 下次启动时会拒绝它。仍要还原吗?</translation>
    </message>
</context>
<context>
    <name>tolmek::files::CopyFileDialog</name>
    <message>
        <source>文件複製</source>
        <translation>文件复制</translation>
    </message>
    <message>
        <source>源文件ID:</source>
        <translation>源文件ID:</translation>
    </message>
    <message>
        <source>源文件名:</source>
        <translation>源文件名:</translation>
    </message>
    <message>
        <source>源文件步序數:</source>
        <translation>源文件步序数:</translation>
    </message>
    <message>
        <source>新文件名:</source>
        <translation>新文件名:</translation>
    </message>
</context>
<context>
    <name>tolmek::files::NameDialog</name>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>tolmek::files::RestorePlanDialog</name>
    <message>
        <source>不變</source>
        <translation>不变</translation>
    </message>
    <message>
        <source>改寫</source>
        <translation>改写</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>新增</translation>
    </message>
    <message>
        <source>刪除</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>參數</source>
        <translation>参数</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>IO名稱</source>
        <translation>IO名称</translation>
    </message>
    <message>
        <source>其他數據</source>
        <translation>其他数据</translation>
    </message>
    <message>
        <source>還原</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>從 %1 還原到控制器:</source>
        <translation>从 %1 还原到控制器:</translation>
    </message>
    <message>
        <source>還原計劃</source>
        <translation>还原计划</translation>
    </message>
    <message>
        <source>塊</source>
        <translation>块</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>保留 (不在備份中)</source>
        <translation>保留 (不在备份中)</translation>
    </message>
    <message>
        <source>寫入 %1 塊: %2 塊改寫, %3 塊新增。</source>
        <translation>写入 %1 块: %2 块改写, %3 块新增。</translation>
    </message>
    <message>
        <source>刪除 %1 個文件。</source>
        <translation>删除 %1 个文件。</translation>
    </message>
    <message>
        <source>%1 塊不變。</source>
        <translation>%1 块不变。</translation>
    </message>
    <message>
        <source>控制器上有 %1 個文件不在備份中, 保持原樣。</source>
        <translation>控制器上有 %1 个文件不在备份中, 保持原样。</translation>
    </message>
    <message>
        <source>沒有要寫入的塊。</source>
        <translation>没有要写入的块。</translation>
    </message>
    <message>
        <source>寫入嗎?</source>
        <translation>写入吗?</translation>
    </message>
    <message>
        <source>備份自 %1 (%2 軸), %3</source>
        <translation>备份自 %1 (%2 轴), %3</translation>
    </message>
    <message>
        <source>也顯示不變的 %1 塊</source>
        <translation>也显示不变的 %1 块</translation>
    </message>
</context>
<context>
    <name>tolmek::io</name>
    <message>
        <source>輸入%d</source>
        <translation>输入%d</translation>
    </message>
    <message>
        <source>輸出%d</source>
        <translation>输出%d</translation>
    </message>
</context>
<context>
    <name>tolmek::io::IoSelector</name>
    <message>
        <source> 編號</source>
        <translation> 编号</translation>
    </message>
</context>
<context>
    <name>tolmek::io::IoTest</name>
    <message>
        <source>輸出口</source>
        <translation>输出口</translation>
    </message>
    <message>
        <source>IO測試1</source>
        <translation>IO测试1</translation>
    </message>
    <message>
        <source>上下料機構</source>
        <translation>上下料机构</translation>
    </message>
    <message>
        <source>余線夾機構</source>
        <translation>余线夹机构</translation>
    </message>
    <message>
        <source>包膠機構</source>
        <translation>包胶机构</translation>
    </message>
    <message>
        <source>氣剪機構</source>
        <translation>气剪机构</translation>
    </message>
    <message>
        <source>IO測試2</source>
        <translation>IO测试2</translation>
    </message>
    <message>
        <source>主軸立鎖機構</source>
        <translation>主轴立锁机构</translation>
    </message>
    <message>
        <source>導針機構</source>
        <translation>导针机构</translation>
    </message>
    <message>
        <source>壓線機構</source>
        <translation>压线机构</translation>
    </message>
    <message>
        <source>流水線上下料機構</source>
        <translation>流水线上下料机构</translation>
    </message>
    <message>
        <source>IO測試3</source>
        <translation>IO测试3</translation>
    </message>
    <message>
        <source>張力衰減機構</source>
        <translation>张力衰减机构</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>其它</translation>
    </message>
    <message>
        <source>IO測試4</source>
        <translation>IO测试4</translation>
    </message>
    <message>
        <source>包膠檢測機構</source>
        <translation>包胶检测机构</translation>
    </message>
    <message>
        <source>輸出口-不能控制</source>
        <translation>输出口-不能控制</translation>
    </message>
</context>
<context>
    <name>tolmek::params</name>
    <message>
        <source>：請輸入一個整數。</source>
        <translation>：请输入一个整数。</translation>
    </message>
    <message>
        <source>：數值超出範圍。</source>
        <translation>：数值超出范围。</translation>
    </message>
    <message>
        <source>：請輸入一個介於 %lld 和 %lld 之間的整數。</source>
        <translation>：请输入一个介于 %lld 和 %lld 之间的整数。</translation>
    </message>
    <message>
        <source>X.左右軸</source>
        <translation>X.左右轴</translation>
    </message>
    <message>
        <source>Y.前後軸</source>
        <translation>Y.前后轴</translation>
    </message>
    <message>
        <source>Z.上下軸</source>
        <translation>Z.上下轴</translation>
    </message>
    <message>
        <source>U.主軸</source>
        <translation>U.主轴</translation>
    </message>
    <message>
        <source>A.擴展軸</source>
        <translation>A.扩展轴</translation>
    </message>
    <message>
        <source>B.擴展軸</source>
        <translation>B.扩展轴</translation>
    </message>
    <message>
        <source>軸 號</source>
        <translation>轴 号</translation>
    </message>
    <message>
        <source>最高速度(轉/分)</source>
        <translation>最高速度(转/分)</translation>
    </message>
    <message>
        <source>回零速度(轉/分)</source>
        <translation>回零速度(转/分)</translation>
    </message>
    <message>
        <source>加速時間(S)</source>
        <translation>加速时间(S)</translation>
    </message>
    <message>
        <source>減速時間(S)</source>
        <translation>减速时间(S)</translation>
    </message>
    <message>
        <source>反向间隙补偿(mm)</source>
        <translation>反向间隙补偿(mm)</translation>
    </message>
    <message>
        <source>电机每转脉冲数(p/r)</source>
        <translation>电机每转脉冲数(p/r)</translation>
    </message>
    <message>
        <source>传动比(mm/r)</source>
        <translation>传动比(mm/r)</translation>
    </message>
    <message>
        <source>高速</source>
        <translation>高速</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>中速</translation>
    </message>
    <message>
        <source>低速</source>
        <translation>低速</translation>
    </message>
    <message>
        <source>移動步序參考速度</source>
        <translation>移动步序参考速度</translation>
    </message>
    <message>
        <source>移動步序加減速時間</source>
        <translation>移动步序加减速时间</translation>
    </message>
    <message>
        <source>纏腳步序參考速度</source>
        <translation>缠脚步序参考速度</translation>
    </message>
    <message>
        <source>纏腳步序加減速時間</source>
        <translation>缠脚步序加减速时间</translation>
    </message>
    <message>
        <source>開啟</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>清除軸錯誤</source>
        <translation>清除轴错误</translation>
    </message>
    <message>
        <source>正向EZ回零</source>
        <translation>正向EZ回零</translation>
    </message>
    <message>
        <source>反向EZ回零</source>
        <translation>反向EZ回零</translation>
    </message>
    <message>
        <source>正向回零+反找</source>
        <translation>正向回零+反找</translation>
    </message>
    <message>
        <source>反向回零+正找</source>
        <translation>反向回零+正找</translation>
    </message>
    <message>
        <source>正向回零+反找+反向EZ回零</source>
        <translation>正向回零+反找+反向EZ回零</translation>
    </message>
    <message>
        <source>反向回零+正找+正向EZ回零</source>
        <translation>反向回零+正找+正向EZ回零</translation>
    </message>
    <message>
        <source>低電平</source>
        <translation>低电平</translation>
    </message>
    <message>
        <source>高電平</source>
        <translation>高电平</translation>
    </message>
    <message>
        <source>復位順序1</source>
        <translation>复位顺序1</translation>
    </message>
    <message>
        <source>復位順序2</source>
        <translation>复位顺序2</translation>
    </message>
    <message>
        <source>復位順序3</source>
        <translation>复位顺序3</translation>
    </message>
    <message>
        <source>復位順序4</source>
        <translation>复位顺序4</translation>
    </message>
    <message>
        <source>復位順序5</source>
        <translation>复位顺序5</translation>
    </message>
    <message>
        <source>復位順序6</source>
        <translation>复位顺序6</translation>
    </message>
    <message>
        <source>軟件正限位(mm)</source>
        <translation>软件正限位(mm)</translation>
    </message>
    <message>
        <source>軟件負限位(mm)</source>
        <translation>软件负限位(mm)</translation>
    </message>
    <message>
        <source>軟件限位開關</source>
        <translation>软件限位开关</translation>
    </message>
    <message>
        <source>復位方式</source>
        <translation>复位方式</translation>
    </message>
    <message>
        <source>復位電平</source>
        <translation>复位电平</translation>
    </message>
    <message>
        <source>復位順序</source>
        <translation>复位顺序</translation>
    </message>
    <message>
        <source>不用手柄</source>
        <translation>不用手柄</translation>
    </message>
    <message>
        <source>使用手柄</source>
        <translation>使用手柄</translation>
    </message>
    <message>
        <source>邊界暫停</source>
        <translation>边界暂停</translation>
    </message>
    <message>
        <source>立即暫停</source>
        <translation>立即暂停</translation>
    </message>
    <message>
        <source>不復位</source>
        <translation>不复位</translation>
    </message>
    <message>
        <source>定量</source>
        <translation>定量</translation>
    </message>
    <message>
        <source>定期</source>
        <translation>定期</translation>
    </message>
    <message>
        <source>頭  數</source>
        <translation>头  数</translation>
    </message>
    <message>
        <source>手柄功能</source>
        <translation>手柄功能</translation>
    </message>
    <message>
        <source>暫停模式</source>
        <translation>暂停模式</translation>
    </message>
    <message>
        <source>狀態燈開關</source>
        <translation>状态灯开关</translation>
    </message>
    <message>
        <source>復位后自動回零</source>
        <translation>复位后自动回零</translation>
    </message>
    <message>
        <source>不到位檢測時間</source>
        <translation>不到位检测时间</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>斷線檢測報警燈(端口)</source>
        <translation>断线检测报警灯(端口)</translation>
    </message>
    <message>
        <source>并行伺服報警開關</source>
        <translation>并行伺服报警开关</translation>
    </message>
    <message>
        <source>加工中复位方式</source>
        <translation>加工中复位方式</translation>
    </message>
    <message>
        <source>倒角半径</source>
        <translation>倒角半径</translation>
    </message>
    <message>
        <source>小圆限速半径</source>
        <translation>小圆限速半径</translation>
    </message>
    <message>
        <source>低氣壓檢測(端口/有效電平）</source>
        <translation>低气压检测(端口/有效电平）</translation>
    </message>
    <message>
        <source>斷線檢測(端口/有效電平）</source>
        <translation>断线检测(端口/有效电平）</translation>
    </message>
    <message>
        <source>預約按鍵(端口/有效電平)</source>
        <translation>预约按键(端口/有效电平)</translation>
    </message>
    <message>
        <source>包膠門檢測(端口/有效電平)</source>
        <translation>包胶门检测(端口/有效电平)</translation>
    </message>
    <message>
        <source>串行伺服報警檢測(端口)</source>
        <translation>串行伺服报警检测(端口)</translation>
    </message>
    <message>
        <source>并行伺服報警有效電平</source>
        <translation>并行伺服报警有效电平</translation>
    </message>
    <message>
        <source>程序員編輯密碼</source>
        <translation>程序员编辑密码</translation>
    </message>
    <message>
        <source>參數設置密碼</source>
        <translation>参数设置密码</translation>
    </message>
    <message>
        <source>密碼設置密碼</source>
        <translation>密码设置密码</translation>
    </message>
    <message>
        <source>高電平有效</source>
        <translation>高电平有效</translation>
    </message>
    <message>
        <source>低電平有效</source>
        <translation>低电平有效</translation>
    </message>
    <message>
        <source>X軸并行伺服報警有效電平</source>
        <translation>X轴并行伺服报警有效电平</translation>
    </message>
    <message>
        <source>Y軸并行伺服報警有效電平</source>
        <translation>Y轴并行伺服报警有效电平</translation>
    </message>
    <message>
        <source>Z軸并行伺服報警有效電平</source>
        <translation>Z轴并行伺服报警有效电平</translation>
    </message>
    <message>
        <source>U軸并行伺服報警有效電平</source>
        <translation>U轴并行伺服报警有效电平</translation>
    </message>
    <message>
        <source>A軸并行伺服報警有效電平</source>
        <translation>A轴并行伺服报警有效电平</translation>
    </message>
    <message>
        <source>B軸并行伺服報警有效電平</source>
        <translation>B轴并行伺服报警有效电平</translation>
    </message>
</context>
<context>
    <name>tolmek::preview</name>
    <message>
        <source>路徑預覽</source>
        <translation>路径预览</translation>
    </message>
</context>
<context>
    <name>tolmek::preview::PathView</name>
    <message>
        <source>%1 圈</source>
        <translation>%1 圈</translation>
    </message>
    <message>
        <source>X-Y 路徑圖</source>
        <translation>X-Y 路径图</translation>
    </message>
    <message>
        <source>X-Z 路徑圖</source>
        <translation>X-Z 路径图</translation>
    </message>
</context>
<context>
    <name>tolmek::preview::ProgramPreviewWindow</name>
    <message>
        <source>路徑超出記憶體上限仍未結束</source>
        <translation>路径超出内存上限仍未结束</translation>
    </message>
    <message>
        <source>: 預覽無法繼續</source>
        <translation>: 预览无法继续</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>, 圖中為此前的路徑</source>
        <translation>, 图中为此前的路径</translation>
    </message>
    <message>
        <source>路徑到達非有限數的位置 (%1)</source>
        <translation>路径到达非有限数的位置 (%1)</translation>
    </message>
    <message>
        <source>參數 %1 不是有限數 (%2)</source>
        <translation>参数 %1 不是有限数 (%2)</translation>
    </message>
    <message>
        <source>假定或出錯的步驟:</source>
        <translation>假定或出错的步骤:</translation>
    </message>
    <message>
        <source>程序列表</source>
        <translation>程序列表</translation>
    </message>
    <message>
        <source>假定或出錯的步驟</source>
        <translation>假定或出错的步骤</translation>
    </message>
    <message>
        <source>預覽計算進度</source>
        <translation>预览计算进度</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>計算中…</source>
        <translation>计算中…</translation>
    </message>
    <message>
        <source>已計算機器時間 %1 秒</source>
        <translation>已计算机器时间 %1 秒</translation>
    </message>
    <message>
        <source>沒有: 機器在第一個週期後不再繼續</source>
        <translation>没有: 机器在第一个周期后不再继续</translation>
    </message>
    <message>
        <source>, 從上一週期結束處開始</source>
        <translation>, 从上一周期结束处开始</translation>
    </message>
    <message>
        <source>重複週期時間:</source>
        <translation>重复周期时间:</translation>
    </message>
    <message>
        <source>重複週期: 已計算機器時間 %1 秒</source>
        <translation>重复周期: 已计算机器时间 %1 秒</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>第 %1 行</translation>
    </message>
    <message>
        <source> (文件 %1 第 %2 行)</source>
        <translation> (文件 %1 第 %2 行)</translation>
    </message>
    <message>
        <source>%1 秒 (%2分%3秒)</source>
        <translation>%1 秒 (%2分%3秒)</translation>
    </message>
    <message>
        <source>程序結束: 週期完成</source>
        <translation>程序结束: 周期完成</translation>
    </message>
    <message>
        <source>執行到最後一行, 沒有程序結束指令: 機器在此停止</source>
        <translation>执行到最后一行, 没有程序结束指令: 机器在此停止</translation>
    </message>
    <message>
        <source>%1 報警 %2 %3: 機器在此停止</source>
        <translation>%1 报警 %2 %3: 机器在此停止</translation>
    </message>
    <message>
        <source>執行 %1 步仍未結束: 程序無止境循環</source>
        <translation>执行 %1 步仍未结束: 程序无止境循环</translation>
    </message>
    <message>
        <source>24 小時內未結束</source>
        <translation>24 小时内未结束</translation>
    </message>
    <message>
        <source>輸入視為立即到位</source>
        <translation>输入视为立即到位</translation>
    </message>
    <message>
        <source>輸入視為不符合條件, 不跳轉</source>
        <translation>输入视为不符合条件, 不跳转</translation>
    </message>
    <message>
        <source>視為沒有斷線</source>
        <translation>视为没有断线</translation>
    </message>
    <message>
        <source>各檢測軸視為脈衝數足夠</source>
        <translation>各检测轴视为脉冲数足够</translation>
    </message>
    <message>
        <source>視為操作員立即再啟動</source>
        <translation>视为操作员立即再启动</translation>
    </message>
    <message>
        <source>文件 %1 無法讀取, 視為空文件</source>
        <translation>文件 %1 无法读取, 视为空文件</translation>
    </message>
    <message>
        <source> (%1 次)</source>
        <translation> (%1 次)</translation>
    </message>
    <message>
        <source>程序列表:</source>
        <translation>程序列表:</translation>
    </message>
    <message>
        <source>X-Y 俯視</source>
        <translation>X-Y 俯视</translation>
    </message>
    <message>
        <source>X-Z 正視</source>
        <translation>X-Z 正视</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>放大</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>缩小</translation>
    </message>
    <message>
        <source>全圖</source>
        <translation>全图</translation>
    </message>
    <message>
        <source>預計週期時間:</source>
        <translation>预计周期时间:</translation>
    </message>
    <message>
        <source>主軸圈數:</source>
        <translation>主轴圈数:</translation>
    </message>
    <message>
        <source>路徑段數:</source>
        <translation>路径段数:</translation>
    </message>
    <message>
        <source>結束:</source>
        <translation>结束:</translation>
    </message>
    <message>
        <source>按控制器的參數估算, 起點為當前座標</source>
        <translation>按控制器的参数估算, 起点为当前坐标</translation>
    </message>
    <message>
        <source>按 %1 軸出廠參數估算, 各軸從 0 開始</source>
        <translation>按 %1 轴出厂参数估算, 各轴从 0 开始</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>執行 %1 次</source>
        <translation>执行 %1 次</translation>
    </message>
    <message>
        <source>沒有: 每一步都按程序計算</source>
        <translation>没有: 每一步都按程序计算</translation>
    </message>
</context>
<context>
    <name>tolmek::production::ProductionWindow</name>
    <message>
        <source>生產記錄</source>
        <translation>生产记录</translation>
    </message>
    <message>
        <source>最近8小時</source>
        <translation>最近8小时</translation>
    </message>
    <message>
        <source>最近24小時</source>
        <translation>最近24小时</translation>
    </message>
    <message>
        <source>最近7天</source>
        <translation>最近7天</translation>
    </message>
    <message>
        <source>最近30天</source>
        <translation>最近30天</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> 天</translation>
    </message>
    <message>
        <source>導出CSV</source>
        <translation>导出CSV</translation>
    </message>
    <message>
        <source>週期時間</source>
        <translation>周期时间</translation>
    </message>
    <message>
        <source>每小時產量</source>
        <translation>每小时产量</translation>
    </message>
    <message>
        <source>報警次數 (按類型)</source>
        <translation>报警次数 (按类型)</translation>
    </message>
    <message>
        <source>週期時間圖表</source>
        <translation>周期时间图表</translation>
    </message>
    <message>
        <source>每小時產量圖表</source>
        <translation>每小时产量图表</translation>
    </message>
    <message>
        <source>報警次數圖表</source>
        <translation>报警次数图表</translation>
    </message>
    <message>
        <source>週期記錄</source>
        <translation>周期记录</translation>
    </message>
    <message>
        <source>報警記錄</source>
        <translation>报警记录</translation>
    </message>
    <message>
        <source>運行事件記錄</source>
        <translation>运行事件记录</translation>
    </message>
    <message>
        <source>週期</source>
        <translation>周期</translation>
    </message>
    <message>
        <source>報警</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>運行事件</source>
        <translation>运行事件</translation>
    </message>
    <message>
        <source>記錄表</source>
        <translation>记录表</translation>
    </message>
    <message>
        <source>時間範圍:</source>
        <translation>时间范围:</translation>
    </message>
    <message>
        <source>保留:</source>
        <translation>保留:</translation>
    </message>
    <message>
        <source>保留天數</source>
        <translation>保留天数</translation>
    </message>
    <message>
        <source>尚無生產記錄</source>
        <translation>尚无生产记录</translation>
    </message>
    <message>
        <source>讀取生產記錄失敗: %1</source>
        <translation>读取生产记录失败: %1</translation>
    </message>
    <message>
        <source>預估週期 %1 秒</source>
        <translation>预估周期 %1 秒</translation>
    </message>
    <message>
        <source>%1 個週期有週期時間</source>
        <translation>%1 个周期有周期时间</translation>
    </message>
    <message>
        <source>報警次數</source>
        <translation>报警次数</translation>
    </message>
    <message>
        <source>%1: %2 次</source>
        <translation>%1: %2 次</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>週期: %1  產量: %2 個  報警: %3</source>
        <translation>周期: %1  产量: %2 个  报警: %3</translation>
    </message>
    <message>
        <source>  週期時間中位數: %1 秒 (四分位 %2 至 %3 秒, 最快 %4 秒, 最慢 %5 秒)</source>
        <translation>  周期时间中位数: %1 秒 (四分位 %2 至 %3 秒, 最快 %4 秒, 最慢 %5 秒)</translation>
    </message>
    <message>
        <source>  預估週期: %1 秒</source>
        <translation>  预估周期: %1 秒</translation>
    </message>
    <message>
        <source>CSV文件(*.csv)|*.csv</source>
        <translation>CSV文件(*.csv)|*.csv</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>無法寫入文件 %1</source>
        <translation>无法写入文件 %1</translation>
    </message>
    <message>
        <source>保留天數未能保存: %1</source>
        <translation>保留天数未能保存: %1</translation>
    </message>
    <message>
        <source>結束時間</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>週期 (秒)</source>
        <translation>周期 (秒)</translation>
    </message>
    <message>
        <source>此時間範圍內沒有週期時間</source>
        <translation>此时间范围内没有周期时间</translation>
    </message>
    <message>
        <source>, 預估週期 %1 秒 (文件 %2 %3)</source>
        <translation>, 预估周期 %1 秒 (文件 %2 %3)</translation>
    </message>
    <message>
        <source>件/小時</source>
        <translation>件/小时</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>此時間範圍內沒有產量</source>
        <translation>此时间范围内没有产量</translation>
    </message>
    <message>
        <source>%1 小時有產量, 最多 %2 件/小時</source>
        <translation>%1 小时有产量, 最多 %2 件/小时</translation>
    </message>
    <message>
        <source>%1 (%2 次)</source>
        <translation>%1 (%2 次)</translation>
    </message>
    <message>
        <source>報警號</source>
        <translation>报警号</translation>
    </message>
    <message>
        <source>次</source>
        <translation>次</translation>
    </message>
    <message>
        <source>此時間範圍內沒有報警</source>
        <translation>此时间范围内没有报警</translation>
    </message>
    <message>
        <source>  另有 %1 行的時間在未來 (最晚 %2), 未計入: 寫入時電腦時鐘有誤</source>
        <translation>  另有 %1 行的时间在未来 (最晚 %2), 未计入: 写入时电脑时钟有误</translation>
    </message>
</context>
<context>
    <name>tolmek::production::RecordTableModel</name>
    <message>
        <source>結束時間</source>
        <translation>结束时间</translation>
    </message>
    <message>
        <source>文件號</source>
        <translation>文件号</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>週期(秒)</source>
        <translation>周期(秒)</translation>
    </message>
    <message>
        <source>個數</source>
        <translation>个数</translation>
    </message>
    <message>
        <source>產量</source>
        <translation>产量</translation>
    </message>
    <message>
        <source>報警時間</source>
        <translation>报警时间</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>報警類型</source>
        <translation>报警类型</translation>
    </message>
    <message>
        <source>解除時間</source>
        <translation>解除时间</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>未單獨記錄</source>
        <translation>未单独记录</translation>
    </message>
    <message>
        <source>%1 (未單獨記錄)</source>
        <translation>%1 (未单独记录)</translation>
    </message>
    <message>
        <source>啟動</source>
        <translation>启动</translation>
    </message>
    <message>
        <source>繼續</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>暫停</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>工位</translation>
    </message>
    <message>
        <source>%1 (鏈接恢復時已解除)</source>
        <translation>%1 (链接恢复时已解除)</translation>
    </message>
    <message>
        <source>鏈接中斷</source>
        <translation>链接中断</translation>
    </message>
    <message>
        <source>斷開鏈接</source>
        <translation>断开链接</translation>
    </message>
    <message>
        <source>重新鏈接</source>
        <translation>重新链接</translation>
    </message>
</context>
<context>
    <name>tolmek::program</name>
    <message>
        <source>移動</source>
        <translation>移动</translation>
    </message>
    <message>
        <source>等待輸入</source>
        <translation>等待输入</translation>
    </message>
    <message>
        <source>繞線</source>
        <translation>绕线</translation>
    </message>
    <message>
        <source>纏腳</source>
        <translation>缠脚</translation>
    </message>
    <message>
        <source>輸出</source>
        <translation>输出</translation>
    </message>
    <message>
        <source>變量賦值</source>
        <translation>变量赋值</translation>
    </message>
    <message>
        <source>暫停</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>延時</source>
        <translation>延时</translation>
    </message>
    <message>
        <source>主軸定位</source>
        <translation>主轴定位</translation>
    </message>
    <message>
        <source>循環</source>
        <translation>循环</translation>
    </message>
    <message>
        <source>條件跳轉</source>
        <translation>条件跳转</translation>
    </message>
    <message>
        <source>同步運行</source>
        <translation>同步运行</translation>
    </message>
    <message>
        <source>斷線檢測</source>
        <translation>断线检测</translation>
    </message>
    <message>
        <source>單點輸出</source>
        <translation>单点输出</translation>
    </message>
    <message>
        <source>擴展AB軸</source>
        <translation>扩展AB轴</translation>
    </message>
    <message>
        <source>文件調用</source>
        <translation>文件调用</translation>
    </message>
    <message>
        <source>程序結束</source>
        <translation>程序结束</translation>
    </message>
    <message>
        <source>包膠檢測</source>
        <translation>包胶检测</translation>
    </message>
    <message>
        <source>移動輸出</source>
        <translation>移动输出</translation>
    </message>
</context>
<context>
    <name>tolmek::program::FileViewerDialog</name>
    <message>
        <source>返回</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>保存到控制器</source>
        <translation>保存到控制器</translation>
    </message>
    <message>
        <source>打開文件</source>
        <translation>打开文件</translation>
    </message>
</context>
<context>
    <name>tolmek::program::Listing</name>
    <message>
        <source>%03d 移動     速度:%.3f%% </source>
        <translation>%03d 移动     速度:%.3f%% </translation>
    </message>
    <message>
        <source>U(逆時針):%.3f </source>
        <translation>U(逆时针):%.3f </translation>
    </message>
    <message>
        <source>U(順時針):%.3f </source>
        <translation>U(顺时针):%.3f </translation>
    </message>
    <message>
        <source>%03d 等待輸入 </source>
        <translation>%03d 等待输入 </translation>
    </message>
    <message>
        <source>输入%d </source>
        <translation>输入%d </translation>
    </message>
    <message>
        <source>%03d 繞線     </source>
        <translation>%03d 绕线     </translation>
    </message>
    <message>
        <source>總圈數:%.1f 線徑:%.4f 停止角度:%.1f 速度:%.3f%% </source>
        <translation>总圈数:%.1f 线径:%.4f 停止角度:%.1f 速度:%.3f%% </translation>
    </message>
    <message>
        <source>繞線方向:逆時針 </source>
        <translation>绕线方向:逆时针 </translation>
    </message>
    <message>
        <source>繞線方向:順時針 </source>
        <translation>绕线方向:顺时针 </translation>
    </message>
    <message>
        <source>繞線方式:幅寬優先 幅寬:%.2f 加速時間:%.3f 減速時間:%.3f</source>
        <translation>绕线方式:幅宽优先 幅宽:%.2f 加速时间:%.3f 减速时间:%.3f</translation>
    </message>
    <message>
        <source> 起繞空轉:%d° 換向倒角:%d°</source>
        <translation> 起绕空转:%d° 换向倒角:%d°</translation>
    </message>
    <message>
        <source>繞線方式:同數疊繞 單層圈數:%.2f 加速時間:%.3f 減速時間:%.3f</source>
        <translation>绕线方式:同数叠绕 单层圈数:%.2f 加速时间:%.3f 减速时间:%.3f</translation>
    </message>
    <message>
        <source>繞線方式:異數疊繞 奇層圈數:%.2f 加速時間:%.3f 減速時間:%.3f</source>
        <translation>绕线方式:异数叠绕 奇层圈数:%.2f 加速时间:%.3f 减速时间:%.3f</translation>
    </message>
    <message>
        <source>%03d 纏腳     圈數:%.0f 間隔:%.3f 角度:%.1f 速度:%.3f%% </source>
        <translation>%03d 缠脚     圈数:%.0f 间隔:%.3f 角度:%.1f 速度:%.3f%% </translation>
    </message>
    <message>
        <source>纏腳方向:水平/</source>
        <translation>缠脚方向:水平/</translation>
    </message>
    <message>
        <source>纏腳方向:垂直/</source>
        <translation>缠脚方向:垂直/</translation>
    </message>
    <message>
        <source>順時針 </source>
        <translation>顺时针 </translation>
    </message>
    <message>
        <source>逆時針 </source>
        <translation>逆时针 </translation>
    </message>
    <message>
        <source>X軸圓心:%.3f Y軸圓心:%.3f Z軸圓心:%.3f</source>
        <translation>X轴圆心:%.3f Y轴圆心:%.3f Z轴圆心:%.3f</translation>
    </message>
    <message>
        <source>%03d 輸出     </source>
        <translation>%03d 输出     </translation>
    </message>
    <message>
        <source>輸出%d </source>
        <translation>输出%d </translation>
    </message>
    <message>
        <source>ON %.2f秒 </source>
        <translation>ON %.2f秒 </translation>
    </message>
    <message>
        <source>OFF %.2f秒 </source>
        <translation>OFF %.2f秒 </translation>
    </message>
    <message>
        <source>%03d 變量賦值 變量%d=</source>
        <translation>%03d 变量赋值 变量%d=</translation>
    </message>
    <message>
        <source>變量%d</source>
        <translation>变量%d</translation>
    </message>
    <message>
        <source>%03d 條件跳轉 </source>
        <translation>%03d 条件跳转 </translation>
    </message>
    <message>
        <source>無條件跳轉到行:%03d</source>
        <translation>无条件跳转到行:%03d</translation>
    </message>
    <message>
        <source>變量%d=%.2f 跳轉行號:%03d</source>
        <translation>变量%d=%.2f 跳转行号:%03d</translation>
    </message>
    <message>
        <source>變量%d!=%.2f 跳轉行號:%03d</source>
        <translation>变量%d!=%.2f 跳转行号:%03d</translation>
    </message>
    <message>
        <source>變量%d&gt;%.2f 跳轉行號:%03d</source>
        <translation>变量%d&gt;%.2f 跳转行号:%03d</translation>
    </message>
    <message>
        <source>變量%d&lt;%.2f 跳轉行號:%03d</source>
        <translation>变量%d&lt;%.2f 跳转行号:%03d</translation>
    </message>
    <message>
        <source>變量%d&gt;=%.2f 跳轉行號:%03d</source>
        <translation>变量%d&gt;=%.2f 跳转行号:%03d</translation>
    </message>
    <message>
        <source>變量%d&lt;=%.2f 跳轉行號:%03d</source>
        <translation>变量%d&lt;=%.2f 跳转行号:%03d</translation>
    </message>
    <message>
        <source>=高電平 跳轉行號:%03d</source>
        <translation>=高电平 跳转行号:%03d</translation>
    </message>
    <message>
        <source>=低電平 跳轉行號:%03d</source>
        <translation>=低电平 跳转行号:%03d</translation>
    </message>
    <message>
        <source>輸入%d=高電平 跳轉行號:%03d</source>
        <translation>输入%d=高电平 跳转行号:%03d</translation>
    </message>
    <message>
        <source>輸入%d=低電平 跳轉行號:%03d</source>
        <translation>输入%d=低电平 跳转行号:%03d</translation>
    </message>
    <message>
        <source>%03d 斷線檢測 </source>
        <translation>%03d 断线检测 </translation>
    </message>
    <message>
        <source>輸入:-1 </source>
        <translation>输入:-1 </translation>
    </message>
    <message>
        <source>輸入:</source>
        <translation>输入:</translation>
    </message>
    <message>
        <source>輸入:%02d </source>
        <translation>输入:%02d </translation>
    </message>
    <message>
        <source>報警有效電平:高電平有效 </source>
        <translation>报警有效电平:高电平有效 </translation>
    </message>
    <message>
        <source>報警有效電平:低電平有效 </source>
        <translation>报警有效电平:低电平有效 </translation>
    </message>
    <message>
        <source>輸出:</source>
        <translation>输出:</translation>
    </message>
    <message>
        <source>輸出:%02d </source>
        <translation>输出:%02d </translation>
    </message>
    <message>
        <source>%03d 單點輸出 </source>
        <translation>%03d 单点输出 </translation>
    </message>
    <message>
        <source>輸出:-1 </source>
        <translation>输出:-1 </translation>
    </message>
    <message>
        <source>狀態:ON </source>
        <translation>状态:ON </translation>
    </message>
    <message>
        <source>狀態:OFF </source>
        <translation>状态:OFF </translation>
    </message>
    <message>
        <source>延時:%.2f秒 </source>
        <translation>延时:%.2f秒 </translation>
    </message>
    <message>
        <source>输入:-1 </source>
        <translation>输入:-1 </translation>
    </message>
    <message>
        <source>输入:</source>
        <translation>输入:</translation>
    </message>
    <message>
        <source>输入:%02d </source>
        <translation>输入:%02d </translation>
    </message>
    <message>
        <source>%03d 擴展AB軸 速度:%.3f%% </source>
        <translation>%03d 扩展AB轴 速度:%.3f%% </translation>
    </message>
    <message>
        <source>%03d 包膠檢測 開啟檢測 </source>
        <translation>%03d 包胶检测 开启检测 </translation>
    </message>
    <message>
        <source>脉衝計數方式:上升沿+下降沿</source>
        <translation>脉冲计数方式:上升沿+下降沿</translation>
    </message>
    <message>
        <source>脉衝計數方式:上升沿</source>
        <translation>脉冲计数方式:上升沿</translation>
    </message>
    <message>
        <source>脉衝計數方式:下降沿</source>
        <translation>脉冲计数方式:下降沿</translation>
    </message>
    <message>
        <source>%03d 包膠檢測 關閉檢測 報警脉衝數:%d 檢測軸號:</source>
        <translation>%03d 包胶检测 关闭检测 报警脉冲数:%d 检测轴号:</translation>
    </message>
    <message>
        <source>%03d 包膠檢測 </source>
        <translation>%03d 包胶检测 </translation>
    </message>
    <message>
        <source>%03d 移動輸出 速度:%.3f%% 加減速時間:%.3f秒 </source>
        <translation>%03d 移动输出 速度:%.3f%% 加减速时间:%.3f秒 </translation>
    </message>
    <message>
        <source>IO輸出座標:%.3f </source>
        <translation>IO输出坐标:%.3f </translation>
    </message>
    <message>
        <source>輸出:-1</source>
        <translation>输出:-1</translation>
    </message>
    <message>
        <source>%03d 暫停     </source>
        <translation>%03d 暂停     </translation>
    </message>
    <message>
        <source>暫停有效</source>
        <translation>暂停有效</translation>
    </message>
    <message>
        <source>暫停無效</source>
        <translation>暂停无效</translation>
    </message>
    <message>
        <source>%03d 延時     時間:%.2f秒 </source>
        <translation>%03d 延时     时间:%.2f秒 </translation>
    </message>
    <message>
        <source>%03d 主軸定位 主軸相對移動度數:%.1f 速度:%.1f%% </source>
        <translation>%03d 主轴定位 主轴相对移动度数:%.1f 速度:%.1f%% </translation>
    </message>
    <message>
        <source>%03d 循環     循環起始行:%03d 循環次數:%02d </source>
        <translation>%03d 循环     循环起始行:%03d 循环次数:%02d </translation>
    </message>
    <message>
        <source>%03d 同步運行 同步起始行:%03d 同步結束行:%03d </source>
        <translation>%03d 同步运行 同步起始行:%03d 同步结束行:%03d </translation>
    </message>
    <message>
        <source>%03d 文件調用 調用文件ID:%02d </source>
        <translation>%03d 文件调用 调用文件ID:%02d </translation>
    </message>
    <message>
        <source>%03d 程序結束</source>
        <translation>%03d 程序结束</translation>
    </message>
    <message>
        <source>文件號:%02d 文件名:</source>
        <translation>文件号:%02d 文件名:</translation>
    </message>
    <message>
        <source> 指令數:%03d</source>
        <translation> 指令数:%03d</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets</name>
    <message>
        <source>%1：數值超出範圍。</source>
        <translation>%1：数值超出范围。</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets::JogButton</name>
    <message>
        <source> 左箭頭</source>
        <translation> 左箭头</translation>
    </message>
    <message>
        <source> 右箭頭</source>
        <translation> 右箭头</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets::UserDialogs</name>
    <message>
        <source>確定</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>是</source>
        <translation>是</translation>
    </message>
    <message>
        <source>否</source>
        <translation>否</translation>
    </message>
</context>
</TS>
