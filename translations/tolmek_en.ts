<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_TW">
<context>
    <name>ApplicationSetup</name>
    <message>
        <source>Windows 通信端口初始化失败。</source>
        <translation>The network sockets could not be started.</translation>
    </message>
</context>
<context>
    <name>Backup</name>
    <message>
        <source>無法建立 %1: %2</source>
        <translation>cannot create %1: %2</translation>
    </message>
    <message>
        <source>無法寫入備份文件: %1</source>
        <translation>cannot write the backup file: %1</translation>
    </message>
    <message>
        <source>無法寫入塊 %1: %2</source>
        <translation>cannot write block %1: %2</translation>
    </message>
    <message>
        <source>無法將 %1 寫到磁盤</source>
        <translation>cannot flush %1 to the disk</translation>
    </message>
    <message>
        <source>無法將 %1 改名為 %2: %3</source>
        <translation>cannot rename %1 to %2: %3</translation>
    </message>
    <message>
        <source>另一個備份正在寫入 %1, 請稍後再試</source>
        <translation>another backup is writing %1; try again when it is done</translation>
    </message>
    <message>
        <source>無法鎖定 %1: %2</source>
        <translation>cannot lock %1: %2</translation>
    </message>
    <message>
        <source>%1 不是文件</source>
        <translation>%1 is no file</translation>
    </message>
    <message>
        <source>這是空文件 (0 字節), 不是備份文件</source>
        <translation>an empty file (0 bytes), no backup file</translation>
    </message>
    <message>
        <source>文件有 %1 字節, 比任何備份文件都大</source>
        <translation>a file of %1 bytes, larger than any backup file</translation>
    </message>
    <message>
        <source>無法打開 %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>不是完好的數據庫: %1</source>
        <translation>not a sound database: %1</translation>
    </message>
    <message>
        <source>不是本程序的備份文件 (另一個SQLite數據庫)</source>
        <translation>not a backup file of this program (another SQLite database)</translation>
    </message>
    <message>
        <source>另一格式的備份文件 (%1)</source>
        <translation>a backup file of another format (%1)</translation>
    </message>
    <message>
        <source>沒有表 %1</source>
        <translation>the table %1 is missing</translation>
    </message>
    <message>
        <source>%1 不是普通的表, 而是 %2</source>
        <translation>%1 is no plain table but a %2</translation>
    </message>
    <message>
        <source>表 %1 的列不是 %2</source>
        <translation>the columns of %1 are not %2</translation>
    </message>
    <message>
        <source>檢查這個文件所需的工作比任何備份文件都多</source>
        <translation>checking the file takes more work than any backup file needs</translation>
    </message>
    <message>
        <source>無法讀取清單: %1</source>
        <translation>the manifest cannot be read: %1</translation>
    </message>
    <message>
        <source>沒有清單</source>
        <translation>the manifest is missing</translation>
    </message>
    <message>
        <source>清單多於一行</source>
        <translation>the manifest has more than one row</translation>
    </message>
    <message>
        <source>清單的 %1 是 %2, 不是 %3</source>
        <translation>the manifest&apos;s %1 is %2, not %3</translation>
    </message>
    <message>
        <source>清單註明另一格式</source>
        <translation>the manifest names another format</translation>
    </message>
    <message>
        <source>清單的軸數 %1 不是 4, 5 或 6</source>
        <translation>the manifest&apos;s axis count %1 is not 4, 5 or 6</translation>
    </message>
    <message>
        <source>無法讀取塊: %1</source>
        <translation>the blocks cannot be read: %1</translation>
    </message>
    <message>
        <source>多於 %1 塊</source>
        <translation>more than %1 blocks</translation>
    </message>
    <message>
        <source>有一塊的塊號是 %1, 不是 integer</source>
        <translation>a block number is %1, not integer</translation>
    </message>
    <message>
        <source>塊 %1: %2 是 %3, 不是 %4</source>
        <translation>block %1: its %2 is %3, not %4</translation>
    </message>
    <message>
        <source>塊 %1 不是備份保存的塊</source>
        <translation>block %1 is no block a backup holds</translation>
    </message>
    <message>
        <source>塊 %1 出現多於一次</source>
        <translation>block %1 appears more than once</translation>
    </message>
    <message>
        <source>塊 %1: 浮點數個數 %2</source>
        <translation>block %1: a float count of %2</translation>
    </message>
    <message>
        <source>塊 %1: %2 字節對 %3 個浮點數</source>
        <translation>block %1: %2 bytes for %3 floats</translation>
    </message>
    <message>
        <source>塊 %1: 校驗和不符</source>
        <translation>block %1: its checksum does not match</translation>
    </message>
    <message>
        <source>塊 %1: 類型與數據不符</source>
        <translation>block %1: its kind does not match its data</translation>
    </message>
    <message>
        <source>塊 %1: 名稱與數據不符</source>
        <translation>block %1: its name does not match its data</translation>
    </message>
    <message>
        <source>塊 0 是 %1 軸的參數塊, 清單註明 %2 軸</source>
        <translation>block 0 is a parameter block of %1 axes, the manifest says %2</translation>
    </message>
    <message>
        <source>塊 0 不是控制器接受的參數塊 (標記, 版本或長度)</source>
        <translation>block 0 is no parameter block a controller takes (magic, layout version or length)</translation>
    </message>
    <message>
        <source>塊 202 不是IO名稱塊</source>
        <translation>block 202 does not read as IO names</translation>
    </message>
    <message>
        <source>清單註明 %1 塊, 文件有 %2 塊</source>
        <translation>the manifest names %1 blocks, the file holds %2</translation>
    </message>
    <message>
        <source>清單的字節數與塊不符</source>
        <translation>the manifest&apos;s byte count does not match the blocks</translation>
    </message>
    <message>
        <source>無法讀取軸數 (狀態 %1)</source>
        <translation>cannot read the axis count (status %1)</translation>
    </message>
    <message>
        <source>無法讀取控制器的文本 (狀態 %1)</source>
        <translation>cannot read the controller&apos;s text (status %1)</translation>
    </message>
    <message>
        <source>無法讀取塊 %1 (狀態 %2)</source>
        <translation>cannot read block %1 (status %2)</translation>
    </message>
    <message>
        <source>寫入塊 %1 失敗 (狀態 %2)</source>
        <translation>writing block %1 failed (status %2)</translation>
    </message>
    <message>
        <source>讀回塊 %1 失敗 (狀態 %2)</source>
        <translation>reading block %1 back failed (status %2)</translation>
    </message>
    <message>
        <source>塊 %1 讀回的浮點數與寫入的不同</source>
        <translation>block %1 reads back other floats than were written</translation>
    </message>
    <message>
        <source>塊 0 已寫入, 但讀不到控制器的畫面, 無法發出參數重讀 (狀態 %1)</source>
        <translation>block 0 was written, but the controller&apos;s screen could not be read to post the parameter reload (status %1)</translation>
    </message>
    <message>
        <source>塊 0 已寫入, 但無法發出參數重讀 (狀態 %1)</source>
        <translation>block 0 was written, but the parameter reload could not be posted (status %1)</translation>
    </message>
    <message>
        <source>沒有寫入任何塊</source>
        <translation>no block written</translation>
    </message>
    <message>
        <source>塊 %1 已寫入</source>
        <translation>block %1 written</translation>
    </message>
    <message>
        <source>塊 %1 均已寫入</source>
        <translation>blocks %1 written</translation>
    </message>
    <message>
        <source>; 塊 %1 或保持原樣, 或已如備份</source>
        <translation>; block %1 as it was or as in the backup</translation>
    </message>
    <message>
        <source>備份是 %1 軸控制器的, 此控制器是 %2 軸</source>
        <translation>the backup is of a %1-axis controller, this controller has %2 axes</translation>
    </message>
</context>
<context>
    <name>Captions</name>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-鏈接成功</source>
        <translation>Winding control system new IO—V2.0(20180305)-linked</translation>
    </message>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-鏈接失敗</source>
        <translation>Winding control system new IO—V2.0(20180305)-link failed</translation>
    </message>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-鏈接出錯</source>
        <translation>Winding control system new IO—V2.0(20180305)-link error</translation>
    </message>
    <message>
        <source>繞線控制系統新IO—V2.0(20180305)-未鏈接</source>
        <translation>Winding control system new IO—V2.0(20180305)-not linked</translation>
    </message>
    <message>
        <source>鏈接失敗</source>
        <translation>Link failed</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>請先選擇要試運行的指令!</source>
        <translation>Select the step to test-run first!</translation>
    </message>
    <message>
        <source>只能試運行一條指令!</source>
        <translation>Only one step can be test-run!</translation>
    </message>
    <message>
        <source>不能試運行循環指令!</source>
        <translation>A loop step cannot be test-run!</translation>
    </message>
    <message>
        <source>行號錯!</source>
        <translation>Wrong line number!</translation>
    </message>
    <message>
        <source>不能試運行同步運行指令!</source>
        <translation>A synchronous run step cannot be test-run!</translation>
    </message>
    <message>
        <source>不能試運行文件調用指令!</source>
        <translation>A file call step cannot be test-run!</translation>
    </message>
    <message>
        <source>跳轉行號錯!</source>
        <translation>Wrong jump line number!</translation>
    </message>
    <message>
        <source>變量號錯!</source>
        <translation>Wrong variable number!</translation>
    </message>
    <message>
        <source>運算符錯!</source>
        <translation>Wrong operator!</translation>
    </message>
    <message>
        <source>端口號錯!</source>
        <translation>Wrong port number!</translation>
    </message>
    <message>
        <source>指令參數錯誤!</source>
        <translation>Wrong step parameter!</translation>
    </message>
    <message>
        <source>文件已滿，不能新建指令!</source>
        <translation>The file is full, no new step can be added!</translation>
    </message>
    <message>
        <source>文件已滿，不能插入指令!</source>
        <translation>The file is full, no step can be inserted!</translation>
    </message>
    <message>
        <source>請先選擇插入指令位置!</source>
        <translation>Select where to insert the step first!</translation>
    </message>
    <message>
        <source>請選擇单一的插入位置!</source>
        <translation>Select a single place to insert!</translation>
    </message>
    <message>
        <source>請先選擇要修改的指令!</source>
        <translation>Select the step to modify first!</translation>
    </message>
    <message>
        <source>請選擇单一的修改指令!</source>
        <translation>Select a single step to modify!</translation>
    </message>
    <message>
        <source>文件名不能為空!</source>
        <translation>The file name cannot be empty!</translation>
    </message>
    <message>
        <source>文件名已存在!</source>
        <translation>The file name already exists!</translation>
    </message>
    <message>
        <source>是否保存文件修改!</source>
        <translation>Save the changes to the file?</translation>
    </message>
    <message>
        <source>控制器文件已滿!</source>
        <translation>The controller&apos;s files are full!</translation>
    </message>
    <message>
        <source>請先選擇要複製的文件!</source>
        <translation>Select the file to copy first!</translation>
    </message>
    <message>
        <source>源文件讀取錯誤!</source>
        <translation>Error reading the source file!</translation>
    </message>
    <message>
        <source>確定要刪除當前選擇文件嗎?</source>
        <translation>Delete the selected file?</translation>
    </message>
    <message>
        <source>請選擇要刪除的文件!</source>
        <translation>Select the file to delete!</translation>
    </message>
    <message>
        <source>請先選擇文件!</source>
        <translation>Select a file first!</translation>
    </message>
    <message>
        <source>錯誤文件!</source>
        <translation>Wrong file!</translation>
    </message>
    <message>
        <source>請先選擇要預覽的文件!</source>
        <translation>Select the file to preview first!</translation>
    </message>
    <message>
        <source>文件保存成功!</source>
        <translation>File saved!</translation>
    </message>
    <message>
        <source>IO名稱保存不成功!</source>
        <translation>The IO names could not be saved!</translation>
    </message>
    <message>
        <source>IO名稱讀取錯誤!</source>
        <translation>Error reading the IO names!</translation>
    </message>
    <message>
        <source>下載成功!</source>
        <translation>Download done!</translation>
    </message>
    <message>
        <source>確定要上傳控制器IO名稱嗎?</source>
        <translation>Upload the IO names from the controller?</translation>
    </message>
    <message>
        <source>確定下載IO名稱到控制器嗎?</source>
        <translation>Download the IO names to the controller?</translation>
    </message>
    <message>
        <source>請先選擇要導出的文件!</source>
        <translation>Select the file to export first!</translation>
    </message>
    <message>
        <source>導出文件ID錯!</source>
        <translation>Wrong export file ID!</translation>
    </message>
    <message>
        <source>文件導出不成功!</source>
        <translation>The file could not be exported!</translation>
    </message>
    <message>
        <source>文件名已存在,要覆盖吗?</source>
        <translation>The file name already exists, overwrite it?</translation>
    </message>
    <message>
        <source>文件打不開!</source>
        <translation>The file cannot be opened!</translation>
    </message>
    <message>
        <source>文件格式不對!</source>
        <translation>The file format is wrong!</translation>
    </message>
    <message>
        <source>文件導入成功!</source>
        <translation>File imported!</translation>
    </message>
    <message>
        <source>文件保存失敗!</source>
        <translation>Saving the file failed!</translation>
    </message>
    <message>
        <source>請先選擇要刪除的步序!</source>
        <translation>Select the steps to delete first!</translation>
    </message>
    <message>
        <source>確定要刪除當前步序嗎?</source>
        <translation>Delete the selected steps?</translation>
    </message>
    <message>
        <source>請先選擇要剪切的步序!</source>
        <translation>Select the steps to cut first!</translation>
    </message>
    <message>
        <source>請先選擇要複製的步序!</source>
        <translation>Select the steps to copy first!</translation>
    </message>
    <message>
        <source>沒有粘貼的內容!</source>
        <translation>Nothing to paste!</translation>
    </message>
    <message>
        <source>粘貼步序太多，超過文件最大長度!</source>
        <translation>Too many steps to paste, more than a file can hold!</translation>
    </message>
    <message>
        <source>粘貼到文件末尾嗎?</source>
        <translation>Paste at the end of the file?</translation>
    </message>
    <message>
        <source>覆蓋掉當前選擇行嗎?</source>
        <translation>Overwrite the selected lines?</translation>
    </message>
    <message>
        <source>要覆蓋的步序不能有間隔!</source>
        <translation>The steps to overwrite must not have gaps!</translation>
    </message>
    <message>
        <source>U軸工件點值不能超過0~360度!</source>
        <translation>The U workpiece zero must be from 0 up to (not including) 360 degrees!</translation>
    </message>
    <message>
        <source>U軸工件累點值不能超過0~360度!</source>
        <translation>The U workpiece zero must be from 0 up to (not including) 360 degrees!</translation>
    </message>
</context>
<context>
    <name>tolmek::access::PasswordDialog</name>
    <message>
        <source>請輸入參數設置密碼</source>
        <translation>Enter the parameter settings password</translation>
    </message>
    <message>
        <source>請輸入密碼設置密碼</source>
        <translation>Enter the password that guards the passwords</translation>
    </message>
    <message>
        <source>請輸入文件管理密碼</source>
        <translation>Enter the file manager password</translation>
    </message>
    <message>
        <source>請輸入密碼</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>密碼輸入</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>請輸入0到99999999之間的整數。</source>
        <translation>Enter a whole number from 0 to 99999999.</translation>
    </message>
</context>
<context>
    <name>tolmek::alarm</name>
    <message>
        <source>输入%d </source>
        <translation>Input %d </translation>
    </message>
    <message>
        <source>移動輸出指令參數錯</source>
        <translation>Move output step parameter error</translation>
    </message>
    <message>
        <source>絞線異常報警</source>
        <translation>Wire twist alarm</translation>
    </message>
    <message>
        <source>運算符錯</source>
        <translation>Wrong operator</translation>
    </message>
    <message>
        <source>變量號錯</source>
        <translation>Wrong variable number</translation>
    </message>
    <message>
        <source>同步指令運行錯</source>
        <translation>Synchronous step run error</translation>
    </message>
    <message>
        <source>同步指令不能嵌套</source>
        <translation>Synchronous steps cannot be nested</translation>
    </message>
    <message>
        <source>產量到達報警</source>
        <translation>Production target reached</translation>
    </message>
    <message>
        <source>指令類型錯</source>
        <translation>Wrong step type</translation>
    </message>
    <message>
        <source>循環嵌套太多</source>
        <translation>Loops nested too deep</translation>
    </message>
    <message>
        <source>行號錯</source>
        <translation>Wrong line number</translation>
    </message>
    <message>
        <source>IO端口號錯</source>
        <translation>Wrong IO port number</translation>
    </message>
    <message>
        <source>X軸伺服告警</source>
        <translation>X axis servo alarm</translation>
    </message>
    <message>
        <source>Y軸伺服告警</source>
        <translation>Y axis servo alarm</translation>
    </message>
    <message>
        <source>Z軸伺服告警</source>
        <translation>Z axis servo alarm</translation>
    </message>
    <message>
        <source>U軸伺服告警</source>
        <translation>U axis servo alarm</translation>
    </message>
    <message>
        <source>A軸伺服告警</source>
        <translation>A axis servo alarm</translation>
    </message>
    <message>
        <source>B軸伺服告警</source>
        <translation>B axis servo alarm</translation>
    </message>
    <message>
        <source>X軸正限位報警</source>
        <translation>X axis positive limit alarm</translation>
    </message>
    <message>
        <source>Y軸正限位報警</source>
        <translation>Y axis positive limit alarm</translation>
    </message>
    <message>
        <source>Z軸正限位報警</source>
        <translation>Z axis positive limit alarm</translation>
    </message>
    <message>
        <source>U軸正限位報警</source>
        <translation>U axis positive limit alarm</translation>
    </message>
    <message>
        <source>A軸正限位報警</source>
        <translation>A axis positive limit alarm</translation>
    </message>
    <message>
        <source>B軸正限位報警</source>
        <translation>B axis positive limit alarm</translation>
    </message>
    <message>
        <source>X軸負限位報警</source>
        <translation>X axis negative limit alarm</translation>
    </message>
    <message>
        <source>Y軸負限位報警</source>
        <translation>Y axis negative limit alarm</translation>
    </message>
    <message>
        <source>Z軸負限位報警</source>
        <translation>Z axis negative limit alarm</translation>
    </message>
    <message>
        <source>U軸負限位報警</source>
        <translation>U axis negative limit alarm</translation>
    </message>
    <message>
        <source>A軸負限位報警</source>
        <translation>A axis negative limit alarm</translation>
    </message>
    <message>
        <source>B軸負限位報警</source>
        <translation>B axis negative limit alarm</translation>
    </message>
    <message>
        <source>斷線報警</source>
        <translation>Wire break alarm</translation>
    </message>
    <message>
        <source>包膠門報警</source>
        <translation>Taping door alarm</translation>
    </message>
    <message>
        <source>急停報警</source>
        <translation>Emergency stop alarm</translation>
    </message>
    <message>
        <source>軸使能報警</source>
        <translation>Axis enable alarm</translation>
    </message>
    <message>
        <source>低氣壓報警</source>
        <translation>Low air pressure alarm</translation>
    </message>
    <message>
        <source>X軸速度過沖</source>
        <translation>X axis speed overshoot</translation>
    </message>
    <message>
        <source>Y軸速度過沖</source>
        <translation>Y axis speed overshoot</translation>
    </message>
    <message>
        <source>Z軸速度過沖</source>
        <translation>Z axis speed overshoot</translation>
    </message>
    <message>
        <source>U軸速度過沖</source>
        <translation>U axis speed overshoot</translation>
    </message>
    <message>
        <source>A軸速度過沖</source>
        <translation>A axis speed overshoot</translation>
    </message>
    <message>
        <source>B軸速度過沖</source>
        <translation>B axis speed overshoot</translation>
    </message>
</context>
<context>
    <name>tolmek::app::AboutDialog</name>
    <message>
        <source>关于 Tolmek</source>
        <translation>About Tolmek</translation>
    </message>
    <message>
        <source>Tolmek 1.0 版</source>
        <translation>Tolmek version 1.0</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tolmek::app::AlarmPage</name>
    <message>
        <source>報警列表</source>
        <translation>Alarm list</translation>
    </message>
    <message>
        <source>報警類型</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>退出報警</source>
        <translation>Exit alarm</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>Teach speed:</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>Workpiece coordinates</translation>
    </message>
</context>
<context>
    <name>tolmek::app::AxisParametersPage</name>
    <message>
        <source>示教速度</source>
        <translation>Teach speed</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ConfirmDialog</name>
    <message>
        <source>產量清零</source>
        <translation>Clear count</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>產量清零</source>
        <comment>caption of the delete-file question</comment>
        <translation>Delete file</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ConnectBar</name>
    <message>
        <source>鏈接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>自動鏈接</source>
        <translation>Auto link</translation>
    </message>
    <message>
        <source>關閉鏈接</source>
        <translation>Close link</translation>
    </message>
    <message>
        <source>IP鏈接</source>
        <translation>IP link</translation>
    </message>
</context>
<context>
    <name>tolmek::app::FileManagerPage</name>
    <message>
        <source>備份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>還原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>文件列表</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>文件ID</source>
        <translation>File ID</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>步序数</source>
        <translation>Steps</translation>
    </message>
    <message>
        <source>讀取文件 %v/%m</source>
        <translation>Reading files %v/%m</translation>
    </message>
    <message>
        <source>讀取文件</source>
        <translation>Reading files</translation>
    </message>
    <message>
        <source>新建文件</source>
        <translation>New file</translation>
    </message>
    <message>
        <source>複製文件</source>
        <translation>Copy file</translation>
    </message>
    <message>
        <source>刪除文件</source>
        <translation>Delete file</translation>
    </message>
    <message>
        <source>選擇文件</source>
        <translation>Select file</translation>
    </message>
    <message>
        <source>編輯文件</source>
        <translation>Edit file</translation>
    </message>
    <message>
        <source>返回主界面</source>
        <translation>Back to main screen</translation>
    </message>
    <message>
        <source>文件導出</source>
        <translation>Export file</translation>
    </message>
    <message>
        <source>文件導入</source>
        <translation>Import file</translation>
    </message>
    <message>
        <source>新建文件名:</source>
        <translation>New file name:</translation>
    </message>
</context>
<context>
    <name>tolmek::app::InputWaitPage</name>
    <message>
        <source>輸入信號未到位</source>
        <translation>Input signal not in place</translation>
    </message>
    <message>
        <source>未到位輸入點:</source>
        <translation>Input not in place:</translation>
    </message>
    <message>
        <source>輸入名稱</source>
        <translation>Input name</translation>
    </message>
    <message>
        <source>排除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>跳過</source>
        <translation>Skip</translation>
    </message>
</context>
<context>
    <name>tolmek::app::IoTestDialog</name>
    <message>
        <source>要保存IO名稱設置嗎?</source>
        <translation>Save the IO name settings?</translation>
    </message>
    <message>
        <source>綠 (1)</source>
        <translation>Green (1)</translation>
    </message>
    <message>
        <source>紅 (0)</source>
        <translation>Red (0)</translation>
    </message>
    <message>
        <source>未讀</source>
        <translation>Not read</translation>
    </message>
    <message>
        <source>IO名称设置</source>
        <translation>IO name settings</translation>
    </message>
    <message>
        <source>從控制器
上傳IO名稱</source>
        <translation>Upload IO names
from controller</translation>
    </message>
    <message>
        <source>從控制器上傳IO名稱</source>
        <translation>Upload IO names from the controller</translation>
    </message>
    <message>
        <source>下載IO名稱
到控制器</source>
        <translation>Download IO names
to controller</translation>
    </message>
    <message>
        <source>下載IO名稱到控制器</source>
        <translation>Download IO names to the controller</translation>
    </message>
    <message>
        <source>保存
IO名称设置</source>
        <translation>Save
IO name settings</translation>
    </message>
    <message>
        <source>保存IO名称设置</source>
        <translation>Save the IO name settings</translation>
    </message>
    <message>
        <source>取消
IO名称设置</source>
        <translation>Cancel
IO name settings</translation>
    </message>
    <message>
        <source>取消IO名称设置</source>
        <translation>Cancel the IO name settings</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>輸入口</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>輸出%1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>輸入%1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source> 名稱</source>
        <translation> name</translation>
    </message>
</context>
<context>
    <name>tolmek::app::LibrarySetup</name>
    <message>
        <source>控制器函式庫：內建線路客戶端</source>
        <translation>Controller library: built-in wire client</translation>
    </message>
    <message>
        <source>控制器函式庫：%1，前綴 %2（來自 %3）</source>
        <translation>Controller library: %1, prefix %2 (from %3)</translation>
    </message>
    <message>
        <source>控制器函式庫無法使用，程式結束。
%1</source>
        <translation>The controller library cannot be used; the program ends.
%1</translation>
    </message>
</context>
<context>
    <name>tolmek::app::MainWindow</name>
    <message>
        <source>关于 Tolmek(&amp;A)...</source>
        <translation>&amp;About Tolmek...</translation>
    </message>
    <message>
        <source>打開文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>歡迎使用Varnis全自動繞線系統</source>
        <translation>Welcome to the Varnis automatic winding system</translation>
    </message>
    <message>
        <source>生產記錄無法打開: %1</source>
        <translation>The production record cannot be opened: %1</translation>
    </message>
    <message>
        <source>生產記錄被其他程序鎖定, 稍後再試</source>
        <translation>The production record is locked by another program, trying again later</translation>
    </message>
    <message>
        <source>生產記錄文件不可寫入, 稍後再試</source>
        <translation>The production record file cannot be written, trying again later</translation>
    </message>
    <message>
        <source>磁盤已滿, 生產記錄暫停</source>
        <translation>The disk is full, production recording paused</translation>
    </message>
    <message>
        <source>生產記錄文件損壞, 已另存為 %1, 新記錄已開始</source>
        <translation>The production record file was damaged and has been kept as %1; a new record has begun</translation>
    </message>
    <message>
        <source>生產記錄出錯: %1</source>
        <translation>Production record error: %1</translation>
    </message>
    <message>
        <source>另一個程序正在記錄到此生產記錄文件, 本窗口不記錄</source>
        <translation>Another program is recording into this production record; this window does not record</translation>
    </message>
    <message>
        <source>生產記錄文件損壞, 無法移開, 暫不記錄: %1</source>
        <translation>The production record is damaged and cannot be moved aside; not recording: %1</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ManualPage</name>
    <message>
        <source>X軸復位</source>
        <translation>Home X</translation>
    </message>
    <message>
        <source>Y軸復位</source>
        <translation>Home Y</translation>
    </message>
    <message>
        <source>Z軸復位</source>
        <translation>Home Z</translation>
    </message>
    <message>
        <source>U軸復位</source>
        <translation>Home U</translation>
    </message>
    <message>
        <source>A軸復位</source>
        <translation>Home A</translation>
    </message>
    <message>
        <source>B軸復位</source>
        <translation>Home B</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>Workpiece coordinates</translation>
    </message>
    <message>
        <source>設定位置</source>
        <translation>Set position</translation>
    </message>
    <message>
        <source>速度(%):</source>
        <translation>Speed (%):</translation>
    </message>
    <message>
        <source>主軸方向:</source>
        <translation>Spindle direction:</translation>
    </message>
    <message>
        <source>不參與</source>
        <translation>Not moved</translation>
    </message>
    <message>
        <source>逆時針</source>
        <translation>Counter-clockwise</translation>
    </message>
    <message>
        <source>順時針</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>運動控制</source>
        <translation>Motion control</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>Teach speed:</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Go to position</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>返回主界面</source>
        <translation>Back to main screen</translation>
    </message>
</context>
<context>
    <name>tolmek::app::OtherSettingsPage</name>
    <message>
        <source>串行伺服報警有效電平</source>
        <translation>Serial servo alarm active level</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ParameterDialog</name>
    <message>
        <source>速度/補償/脉衝設置</source>
        <translation>Speed/compensation/pulses</translation>
    </message>
    <message>
        <source>限位/復位設置</source>
        <translation>Limits/homing</translation>
    </message>
    <message>
        <source>工件零點</source>
        <translation>Workpiece zero</translation>
    </message>
    <message>
        <source>復位條件</source>
        <translation>Reset conditions</translation>
    </message>
    <message>
        <source>其它設置</source>
        <translation>Other settings</translation>
    </message>
    <message>
        <source>密碼設置</source>
        <translation>Passwords</translation>
    </message>
    <message>
        <source>參數設置</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>tolmek::app::PlantStatusLabel</name>
    <message>
        <source>工廠連線: 關閉</source>
        <translation>Plant link: off</translation>
    </message>
    <message>
        <source>工廠連線: 關閉 (%1)</source>
        <translation>Plant link: off (%1)</translation>
    </message>
    <message>
        <source>設定有誤: %1</source>
        <translation>the settings are wrong: %1</translation>
    </message>
    <message>
        <source>無法連到代理伺服器 %1: %2</source>
        <translation>cannot reach the broker %1: %2</translation>
    </message>
    <message>
        <source>代理伺服器 %1 拒絕登錄 (用戶名或密碼錯誤)</source>
        <translation>the broker %1 refused the login (wrong username or password)</translation>
    </message>
    <message>
        <source>代理伺服器 %1 拒絕連接: %2</source>
        <translation>the broker %1 refused the connection: %2</translation>
    </message>
    <message>
        <source>與代理伺服器 %1 的 TLS 連接被拒絕: %2</source>
        <translation>the TLS connection to the broker %1 was refused: %2</translation>
    </message>
    <message>
        <source>生產記錄無法讀取: %1</source>
        <translation>the production record cannot be read: %1</translation>
    </message>
    <message>
        <source>工廠連線: 正在連接 %1</source>
        <translation>Plant link: connecting to %1</translation>
    </message>
    <message>
        <source>工廠連線: 已連接 %1</source>
        <translation>Plant link: connected to %1</translation>
    </message>
    <message>
        <source>工廠連線: 已連接 %1, %2 條記錄待發送</source>
        <translation>Plant link: connected to %1, %2 rows waiting</translation>
    </message>
    <message>
        <source>工廠連線: 自 %1 起中斷, %2 條記錄待發送</source>
        <translation>Plant link: away since %1, %2 rows waiting</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ProductionSetDialog</name>
    <message>
        <source>產量設定</source>
        <translation>Production target</translation>
    </message>
    <message>
        <source>設定產量:</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>請輸入0到100000之間的數值!</source>
        <translation>Enter a number from 0 to 100000!</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ProgramEditorPage</name>
    <message>
        <source>文件%1不存在，不能編輯!請在文件管理中新建或選擇文件。</source>
        <translation>File %1 does not exist and cannot be edited! Create or choose a file in the file manager.</translation>
    </message>
    <message>
        <source>未能讀取當前文件，不能編輯!請重新進入文件編輯。</source>
        <translation>The current file could not be read and cannot be edited! Open the file editor again.</translation>
    </message>
    <message>
        <source>復原</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>復原上一次修改 (Ctrl+Z)</source>
        <translation>Undo the last change (Ctrl+Z)</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>重做復原的修改 (Ctrl+Shift+Z, Ctrl+Y)</source>
        <translation>Redo the undone change (Ctrl+Shift+Z, Ctrl+Y)</translation>
    </message>
    <message>
        <source>文件瀏覽</source>
        <translation>Browse files</translation>
    </message>
    <message>
        <source>I/O測試</source>
        <translation>I/O test</translation>
    </message>
    <message>
        <source>新建指令</source>
        <translation>New step</translation>
    </message>
    <message>
        <source>插入指令</source>
        <translation>Insert step</translation>
    </message>
    <message>
        <source>修改指令</source>
        <translation>Modify step</translation>
    </message>
    <message>
        <source>刪除指令</source>
        <translation>Delete step</translation>
    </message>
    <message>
        <source>剪切指令</source>
        <translation>Cut steps</translation>
    </message>
    <message>
        <source>複製指令</source>
        <translation>Copy steps</translation>
    </message>
    <message>
        <source>粘貼指令</source>
        <translation>Paste steps</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>文件名修改</source>
        <translation>Rename file</translation>
    </message>
    <message>
        <source>試運行</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>復位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>文件號 文件名     指令數</source>
        <translation>File Name       Steps</translation>
    </message>
    <message>
        <source>指令</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>工件座標 X(mm):</source>
        <translation>Workpiece coordinates X(mm):</translation>
    </message>
    <message>
        <source>文件名:</source>
        <translation>File name:</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>Workpiece coordinates</translation>
    </message>
    <message>
        <source>檢查文件名…</source>
        <translation>Checking the file name…</translation>
    </message>
</context>
<context>
    <name>tolmek::app::PromptDispatcher</name>
    <message>
        <source>產量確定要清零嗎?</source>
        <translation>Clear the production count?</translation>
    </message>
    <message>
        <source>確定要刪除當前選擇文件嗎?</source>
        <translation>Delete the selected file?</translation>
    </message>
</context>
<context>
    <name>tolmek::app::ResetInputsPage</name>
    <message>
        <source>復位前需要檢測的IO</source>
        <translation>IO checked before a reset</translation>
    </message>
    <message>
        <source>輸入%1</source>
        <translation>Input %1</translation>
    </message>
</context>
<context>
    <name>tolmek::app::RunPage</name>
    <message>
        <source>復位</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>暫停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>參數設置</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>文件管理</source>
        <translation>File manager</translation>
    </message>
    <message>
        <source>回零</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>Workpiece coordinates</translation>
    </message>
    <message>
        <source>單次  個  耗時  分 秒</source>
        <translation>Last cycle    pcs     min    s</translation>
    </message>
    <message>
        <source>文件號 文件名     指令數</source>
        <translation>File Name       Steps</translation>
    </message>
    <message>
        <source>程序列表</source>
        <translation>Program list</translation>
    </message>
    <message>
        <source>主軸轉數:</source>
        <translation>Spindle speed:</translation>
    </message>
    <message>
        <source>繞線圈數:</source>
        <translation>Turns wound:</translation>
    </message>
    <message>
        <source>系统狀態:</source>
        <translation>System state:</translation>
    </message>
    <message>
        <source>設定產量:</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source>當前產量:</source>
        <translation>Count:</translation>
    </message>
    <message>
        <source>設定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>產量清零</source>
        <translation>Clear count</translation>
    </message>
    <message>
        <source>啟動</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>自動</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>手動操作</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>I/O測試</source>
        <translation>I/O test</translation>
    </message>
    <message>
        <source>文件编辑</source>
        <translation>Edit file</translation>
    </message>
    <message>
        <source>等待預約</source>
        <translation>Pre-select start</translation>
    </message>
    <message>
        <source>預約成功</source>
        <translation>Start pre-selected</translation>
    </message>
    <message>
        <source>單步</source>
        <translation>Single step</translation>
    </message>
    <message>
        <source>正常</source>
        <comment>system state</comment>
        <translation>Normal</translation>
    </message>
    <message>
        <source>待機</source>
        <comment>system state</comment>
        <translation>Standby</translation>
    </message>
    <message>
        <source>復位</source>
        <comment>system state</comment>
        <translation>Resetting</translation>
    </message>
    <message>
        <source>運行</source>
        <comment>system state</comment>
        <translation>Running</translation>
    </message>
    <message>
        <source>手動</source>
        <comment>system state</comment>
        <translation>Manual</translation>
    </message>
    <message>
        <source>暫停</source>
        <comment>system state</comment>
        <translation>Paused</translation>
    </message>
    <message>
        <source>編輯文件</source>
        <comment>system state</comment>
        <translation>Editing file</translation>
    </message>
    <message>
        <source>參數設置</source>
        <comment>system state</comment>
        <translation>Parameter settings</translation>
    </message>
    <message>
        <source>文件管理</source>
        <comment>system state</comment>
        <translation>File manager</translation>
    </message>
    <message>
        <source>回零</source>
        <comment>system state</comment>
        <translation>Homing</translation>
    </message>
    <message>
        <source>軟限位</source>
        <comment>system state</comment>
        <translation>Soft limit</translation>
    </message>
    <message>
        <source>單次%02d個  耗時%03d分%02d秒</source>
        <translation>Last cycle %02d pcs  %03d min %02d s</translation>
    </message>
    <message>
        <source>生產記錄</source>
        <translation>Production record</translation>
    </message>
</context>
<context>
    <name>tolmek::app::TapeWireDialog</name>
    <message>
        <source>漏包膠&amp;斷線提示  燈亮紅色表示漏包膠</source>
        <translation>Missed taping &amp; wire break (a red lamp means missed taping)</translation>
    </message>
    <message>
        <source>斷線檢測報警燈:</source>
        <translation>Wire break alarm lamp:</translation>
    </message>
    <message>
        <source>斷線檢測報警燈</source>
        <translation>Wire break alarm lamp</translation>
    </message>
    <message>
        <source>退 出</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>tolmek::app::TeachSpeedSelector</name>
    <message>
        <source>示教速度</source>
        <translation>Teach speed</translation>
    </message>
    <message>
        <source>低速</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>高速</source>
        <translation>High</translation>
    </message>
</context>
<context>
    <name>tolmek::app::WarningDialog</name>
    <message>
        <source>請先復位!</source>
        <translation>Reset first!</translation>
    </message>
    <message>
        <source>系統狀態不對!</source>
        <translation>Wrong system state!</translation>
    </message>
    <message>
        <source>文件不存在或格式不對!</source>
        <translation>The file does not exist or has a wrong format!</translation>
    </message>
    <message>
        <source>請插入U盤!</source>
        <translation>Insert a USB drive!</translation>
    </message>
    <message>
        <source>請選擇要下載的文件!</source>
        <translation>Select the file to download!</translation>
    </message>
    <message>
        <source>U盤中已存在該文件!</source>
        <translation>The file already exists on the USB drive!</translation>
    </message>
    <message>
        <source>寫U盤文件失敗!</source>
        <translation>Writing the file to the USB drive failed!</translation>
    </message>
    <message>
        <source>文件名已存在!</source>
        <translation>The file name already exists!</translation>
    </message>
    <message>
        <source>控制器文件已存滿!</source>
        <translation>The controller&apos;s files are full!</translation>
    </message>
    <message>
        <source>IO端口號錯!</source>
        <translation>Wrong IO port number!</translation>
    </message>
    <message>
        <source>運算符錯!</source>
        <translation>Wrong operator!</translation>
    </message>
    <message>
        <source>變量號錯!</source>
        <translation>Wrong variable number!</translation>
    </message>
    <message>
        <source>行號錯!</source>
        <translation>Wrong line number!</translation>
    </message>
    <message>
        <source>試運行中，請稍後。。。</source>
        <translation>Test run in progress, please wait...</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>tolmek::app::WorkpieceZeroPage</name>
    <message>
        <source>工件零點</source>
        <translation>Workpiece zero</translation>
    </message>
    <message>
        <source>工件零點 </source>
        <translation>Workpiece zero </translation>
    </message>
    <message>
        <source>機械座標</source>
        <translation>Machine coordinates</translation>
    </message>
    <message>
        <source>載入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>運動控制</source>
        <translation>Motion control</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>Teach speed:</translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Go to position</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>復位</source>
        <translation>Reset</translation>
    </message>
</context>
<context>
    <name>tolmek::editor</name>
    <message>
        <source>插入指令</source>
        <translation>Insert step</translation>
    </message>
    <message>
        <source>修改指令</source>
        <translation>Modify step</translation>
    </message>
    <message>
        <source>新建指令</source>
        <translation>New step</translation>
    </message>
    <message>
        <source>請輸入一個不小於 0 的整數。</source>
        <translation>Enter a whole number not below 0.</translation>
    </message>
    <message>
        <source>請輸入一個介於 %1 和 %2 之間的整數。</source>
        <translation>Enter a whole number from %1 to %2.</translation>
    </message>
    <message>
        <source>請輸入一個數字。</source>
        <translation>Enter a number.</translation>
    </message>
    <message>
        <source>高電平有效</source>
        <translation>Active high</translation>
    </message>
    <message>
        <source>低電平有效</source>
        <translation>Active low</translation>
    </message>
    <message>
        <source>上升沿+下降沿</source>
        <translation>Rising+falling edge</translation>
    </message>
    <message>
        <source>上升沿</source>
        <translation>Rising edge</translation>
    </message>
    <message>
        <source>下降沿</source>
        <translation>Falling edge</translation>
    </message>
    <message>
        <source>變量%1</source>
        <translation>Variable %1</translation>
    </message>
    <message>
        <source>直接賦值</source>
        <translation>Direct value</translation>
    </message>
    <message>
        <source>運算賦值</source>
        <translation>Calculated value</translation>
    </message>
    <message>
        <source>無條件跳轉</source>
        <translation>Unconditional jump</translation>
    </message>
    <message>
        <source>變量值判斷</source>
        <translation>Variable test</translation>
    </message>
    <message>
        <source>輸入口狀態對比</source>
        <translation>Input state test</translation>
    </message>
    <message>
        <source>低電平</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>高電平</source>
        <translation>High</translation>
    </message>
    <message>
        <source>暫停有效</source>
        <translation>Pause on</translation>
    </message>
    <message>
        <source>暫停無效</source>
        <translation>Pause off</translation>
    </message>
    <message>
        <source>順時針</source>
        <translation>Clockwise</translation>
    </message>
    <message>
        <source>逆時針</source>
        <translation>Counter-clockwise</translation>
    </message>
    <message>
        <source>幅寬優先</source>
        <translation>Width first</translation>
    </message>
    <message>
        <source>同數疊繞</source>
        <translation>Even layers</translation>
    </message>
    <message>
        <source>異數疊繞</source>
        <translation>Odd layers</translation>
    </message>
    <message>
        <source>水平</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>垂直</source>
        <translation>Vertical</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::CallFilePage</name>
    <message>
        <source>文件調用</source>
        <translation>File call</translation>
    </message>
    <message>
        <source>調用文件ID:</source>
        <translation>Called file ID:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::DelayPage</name>
    <message>
        <source>延時參數</source>
        <translation>Delay parameters</translation>
    </message>
    <message>
        <source>延時:</source>
        <translation>Delay:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::EndPage</name>
    <message>
        <source>程序結束</source>
        <translation>Program end</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::InstructionDialog</name>
    <message>
        <source>指令類型</source>
        <translation>Step type</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>指令类型错误!</source>
        <translation>Wrong step type!</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::InstructionPage</name>
    <message>
        <source>指令參數錯誤!</source>
        <translation>Wrong step parameter!</translation>
    </message>
    <message>
        <source>試運行</source>
        <translation>Test run</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::JogPanel</name>
    <message>
        <source>運動控制</source>
        <translation>Motion control</translation>
    </message>
    <message>
        <source>示教速度:</source>
        <translation>Teach speed:</translation>
    </message>
    <message>
        <source>工件座標</source>
        <translation>Workpiece coordinates</translation>
    </message>
    <message>
        <source>工件座標 </source>
        <translation>Workpiece coordinates </translation>
    </message>
</context>
<context>
    <name>tolmek::editor::JumpPage</name>
    <message>
        <source>條件跳轉</source>
        <translation>Conditional jump</translation>
    </message>
    <message>
        <source>跳轉條件:</source>
        <translation>Jump condition:</translation>
    </message>
    <message>
        <source>變量</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>比較</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>比較值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>輸入口</source>
        <translation>Inputs</translation>
    </message>
    <message>
        <source>電平</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>跳轉行號:</source>
        <translation>Jump to line:</translation>
    </message>
    <message>
        <source>說明:當條件滿足時跳到指令行執行。</source>
        <translation>Note: when the condition holds, the run goes on at that line.</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::LoopPage</name>
    <message>
        <source>循環</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>循環從起始行開始，到循環指令上一行結束；</source>
        <translation>A loop runs from its start line to the line above the loop step;</translation>
    </message>
    <message>
        <source>循環起始行務必小於當前循環指令行號；</source>
        <translation>the start line must come before the loop step;</translation>
    </message>
    <message>
        <source>循環最多5層嵌套。</source>
        <translation>loops nest at most 5 deep.</translation>
    </message>
    <message>
        <source>循環起始行:</source>
        <translation>Loop start line:</translation>
    </message>
    <message>
        <source>循環次數:</source>
        <translation>Loop count:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::MoveABPage</name>
    <message>
        <source>擴展AB軸參數</source>
        <translation>Extension AB axes parameters</translation>
    </message>
    <message>
        <source>相對坐標</source>
        <translation>Relative coordinates</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Speed:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::MoveOutputPage</name>
    <message>
        <source>移動輸出</source>
        <translation>Move output</translation>
    </message>
    <message>
        <source>B軸設定位置:</source>
        <translation>B axis position:</translation>
    </message>
    <message>
        <source>IO輸出座標:</source>
        <translation>IO output at:</translation>
    </message>
    <message>
        <source>輸出:</source>
        <translation>Output:</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>加減速時間:</source>
        <translation>Accel./decel. time:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>座標載入</source>
        <translation>Load coordinates</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::MovePage</name>
    <message>
        <source>移動參數</source>
        <translation>Move parameters</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>U軸方向:</source>
        <translation>U direction:</translation>
    </message>
    <message>
        <source>座標載入</source>
        <translation>Load coordinates</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::OutputPage</name>
    <message>
        <source>輸出參數</source>
        <translation>Output parameters</translation>
    </message>
    <message>
        <source>延時</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>輸出%1:</source>
        <translation>Output %1:</translation>
    </message>
    <message>
        <source> 延時</source>
        <translation> delay</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::PausePage</name>
    <message>
        <source>暫停參數</source>
        <translation>Pause parameters</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::ProgramLines</name>
    <message>
        <source>指令</source>
        <translation>Step</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SetVariablePage</name>
    <message>
        <source>變量賦值</source>
        <translation>Set variable</translation>
    </message>
    <message>
        <source>賦值方式:</source>
        <translation>Assignment:</translation>
    </message>
    <message>
        <source>目標變量</source>
        <translation>Target variable</translation>
    </message>
    <message>
        <source>源變量</source>
        <translation>Source variable</translation>
    </message>
    <message>
        <source>賦值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>運算符</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>運算值</source>
        <translation>Operand</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SingleOutputPage</name>
    <message>
        <source>單點輸出</source>
        <translation>Single output</translation>
    </message>
    <message>
        <source>輸出:</source>
        <translation>Output:</translation>
    </message>
    <message>
        <source>狀態</source>
        <translation>State</translation>
    </message>
    <message>
        <source>延時</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>輸入:</source>
        <translation>Input:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SpindlePositionPage</name>
    <message>
        <source>主軸定位</source>
        <translation>Spindle position</translation>
    </message>
    <message>
        <source>主軸座標為相對座標；</source>
        <translation>The spindle coordinate is relative;</translation>
    </message>
    <message>
        <source>正值主軸逆時針旋轉，負值主軸順時針旋轉。</source>
        <translation>a positive value turns the spindle counter-clockwise, a negative one clockwise.</translation>
    </message>
    <message>
        <source>主軸-U軸:</source>
        <translation>Spindle (U):</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Speed:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::SyncRunPage</name>
    <message>
        <source>同步運行</source>
        <translation>Synchronous run</translation>
    </message>
    <message>
        <source>同步起始行:</source>
        <translation>Sync start line:</translation>
    </message>
    <message>
        <source>同步結束行:</source>
        <translation>Sync end line:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::TapeCheckPage</name>
    <message>
        <source>包膠檢測</source>
        <translation>Taping check</translation>
    </message>
    <message>
        <source>包膠檢測:</source>
        <translation>Taping check:</translation>
    </message>
    <message>
        <source>脉衝計數方式:</source>
        <translation>Pulse count:</translation>
    </message>
    <message>
        <source>报警脉冲数:</source>
        <translation>Alarm pulses:</translation>
    </message>
    <message>
        <source>檢測軸號:</source>
        <translation>Checked axes:</translation>
    </message>
    <message>
        <source>檢測軸號 %1</source>
        <translation>Checked axis %1</translation>
    </message>
    <message>
        <source>上升沿+下降沿：有上升沿或下降沿變化時，脉衝數加一。</source>
        <translation>Rising+falling edge: each rising or falling edge counts one pulse.</translation>
    </message>
    <message>
        <source>上升沿：有上升沿變化時，脉衝數加一。</source>
        <translation>Rising edge: each rising edge counts one pulse.</translation>
    </message>
    <message>
        <source>下降沿：有下降沿變化時，脉衝數加一。</source>
        <translation>Falling edge: each falling edge counts one pulse.</translation>
    </message>
    <message>
        <source>包膠檢測關閉時,進行數據比對,</source>
        <translation>When the taping check is switched off, the pulse counts are compared:</translation>
    </message>
    <message>
        <source>低於報警脉衝數的為包膠異常。 </source>
        <translation>a count below the alarm pulses is a taping fault. </translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WaitInputPage</name>
    <message>
        <source>等待輸入</source>
        <translation>Wait for input</translation>
    </message>
    <message>
        <source>輸入%1:</source>
        <translation>Input %1:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WindPage</name>
    <message>
        <source>繞線參數</source>
        <translation>Wind parameters</translation>
    </message>
    <message>
        <source>總圈數:</source>
        <translation>Total turns:</translation>
    </message>
    <message>
        <source>圈</source>
        <translation>turns</translation>
    </message>
    <message>
        <source>線徑:</source>
        <translation>Wire diameter:</translation>
    </message>
    <message>
        <source>停止角度:</source>
        <translation>Stop angle:</translation>
    </message>
    <message>
        <source>度</source>
        <translation>°</translation>
    </message>
    <message>
        <source>主軸轉速:</source>
        <translation>Spindle speed:</translation>
    </message>
    <message>
        <source>繞線方向:</source>
        <translation>Wind direction:</translation>
    </message>
    <message>
        <source>繞線方式:</source>
        <translation>Wind mode:</translation>
    </message>
    <message>
        <source>幅寬:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>加速時間:</source>
        <translation>Accel. time:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>減速時間:</source>
        <translation>Decel. time:</translation>
    </message>
    <message>
        <source>起繞空轉:</source>
        <translation>Start idle:</translation>
    </message>
    <message>
        <source>換向倒角:</source>
        <translation>Reversal chamfer:</translation>
    </message>
    <message>
        <source>單層圈數:</source>
        <translation>Turns per layer:</translation>
    </message>
    <message>
        <source>奇層圈數:</source>
        <translation>Odd-layer turns:</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WireBreakCheckPage</name>
    <message>
        <source>斷線檢測</source>
        <translation>Wire break check</translation>
    </message>
    <message>
        <source>輸入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>報警有效電平</source>
        <translation>Alarm active level</translation>
    </message>
</context>
<context>
    <name>tolmek::editor::WrapPinPage</name>
    <message>
        <source>纏腳參數</source>
        <translation>Wrap pin parameters</translation>
    </message>
    <message>
        <source>圈數:</source>
        <translation>Turns:</translation>
    </message>
    <message>
        <source>圈</source>
        <translation>turns</translation>
    </message>
    <message>
        <source>間隔:</source>
        <translation>Pitch:</translation>
    </message>
    <message>
        <source>角度:</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>度</source>
        <translation>°</translation>
    </message>
    <message>
        <source>速度:</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>纏腳方向</source>
        <translation>Wrap direction</translation>
    </message>
    <message>
        <source>纏腳方向 平面</source>
        <translation>Wrap direction plane</translation>
    </message>
    <message>
        <source>纏腳方向 旋向</source>
        <translation>Wrap direction rotation</translation>
    </message>
    <message>
        <source>圓心</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>圓心 </source>
        <translation>Centre </translation>
    </message>
    <message>
        <source>定位</source>
        <translation>Go to position</translation>
    </message>
    <message>
        <source>載入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>纏腳起點</source>
        <translation>Wrap start</translation>
    </message>
    <message>
        <source>至起點</source>
        <translation>To start</translation>
    </message>
</context>
<context>
    <name>tolmek::files</name>
    <message>
        <source>當前文件ID:%02d/%02d  文件名:</source>
        <translation>Current file ID:%02d/%02d  name:</translation>
    </message>
    <message>
        <source>当前文件号:   文件名:</source>
        <translation>Current file:   name:</translation>
    </message>
</context>
<context>
    <name>tolmek::files::BackupActions</name>
    <message>
        <source>備份 %v/%m</source>
        <translation>Backing up %v/%m</translation>
    </message>
    <message>
        <source>備份失敗, 沒有寫入文件。</source>
        <translation>The backup failed; no file was written.</translation>
    </message>
    <message>
        <source>備份文件寫入失敗!</source>
        <translation>Writing the backup file failed!</translation>
    </message>
    <message>
        <source>備份完成: %1 個文件, %2 塊, %3 字節。</source>
        <translation>Backup done: %1 files, %2 blocks, %3 bytes.</translation>
    </message>
    <message>
        <source>備份文件無效, 沒有寫入任何內容。</source>
        <translation>The backup file is not valid; nothing was written.</translation>
    </message>
    <message>
        <source>讀取控制器失敗, 沒有寫入任何內容。</source>
        <translation>Reading the controller failed; nothing was written.</translation>
    </message>
    <message>
        <source>讀取控制器 %v/%m</source>
        <translation>Reading the controller %v/%m</translation>
    </message>
    <message>
        <source>還原 %v/%m</source>
        <translation>Restoring %v/%m</translation>
    </message>
    <message>
        <source>還原中斷!</source>
        <translation>The restore was interrupted!</translation>
    </message>
    <message>
        <source>還原完成: 寫入 %1 塊。</source>
        <translation>Restore done: %1 blocks written.</translation>
    </message>
    <message>
        <source>控制器在離開參數畫面或下次啟動時讀入新的參數。</source>
        <translation>The controller takes in the new parameters when its parameter screens are left, or at its next start.</translation>
    </message>
    <message>
        <source>檢查備份文件</source>
        <translation>Checking the backup file</translation>
    </message>
    <message>
        <source>備份到</source>
        <translation>Back up to</translation>
    </message>
    <message>
        <source>選擇備份文件</source>
        <translation>Choose a backup file</translation>
    </message>
    <message>
        <source>備份是 %1 軸控制器的, 此控制器是 %2 軸。強制還原後, 此控制器收到 %1 軸的參數塊, 下次啟動時會拒絕它。仍要還原嗎?</source>
        <translation>The backup is of a %1-axis controller, this controller has %2 axes. After a forced restore this controller holds a %1-axis parameter block, which it refuses at its next start. Restore all the same?</translation>
    </message>
</context>
<context>
    <name>tolmek::files::CopyFileDialog</name>
    <message>
        <source>文件複製</source>
        <translation>Copy file</translation>
    </message>
    <message>
        <source>源文件ID:</source>
        <translation>Source file ID:</translation>
    </message>
    <message>
        <source>源文件名:</source>
        <translation>Source file name:</translation>
    </message>
    <message>
        <source>源文件步序數:</source>
        <translation>Source file steps:</translation>
    </message>
    <message>
        <source>新文件名:</source>
        <translation>New file name:</translation>
    </message>
</context>
<context>
    <name>tolmek::files::NameDialog</name>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tolmek::files::RestorePlanDialog</name>
    <message>
        <source>不變</source>
        <translation>Unchanged</translation>
    </message>
    <message>
        <source>改寫</source>
        <translation>Written over</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>New</translation>
    </message>
    <message>
        <source>刪除</source>
        <translation>Erased</translation>
    </message>
    <message>
        <source>參數</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>IO名稱</source>
        <translation>IO names</translation>
    </message>
    <message>
        <source>其他數據</source>
        <translation>Other data</translation>
    </message>
    <message>
        <source>還原</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>從 %1 還原到控制器:</source>
        <translation>Restore from %1 to the controller:</translation>
    </message>
    <message>
        <source>還原計劃</source>
        <translation>Restore plan</translation>
    </message>
    <message>
        <source>塊</source>
        <translation>Block</translation>
    </message>
    <message>
        <source>類型</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保留 (不在備份中)</source>
        <translation>Kept (not in the backup)</translation>
    </message>
    <message>
        <source>寫入 %1 塊: %2 塊改寫, %3 塊新增。</source>
        <translation>Blocks written: %1 (written over: %2, new: %3). </translation>
    </message>
    <message>
        <source>刪除 %1 個文件。</source>
        <translation>Files erased: %1. </translation>
    </message>
    <message>
        <source>%1 塊不變。</source>
        <translation>Blocks unchanged: %1. </translation>
    </message>
    <message>
        <source>控制器上有 %1 個文件不在備份中, 保持原樣。</source>
        <translation>Files on the controller that the backup does not hold, left as they are: %1. </translation>
    </message>
    <message>
        <source>沒有要寫入的塊。</source>
        <translation>Nothing to write.</translation>
    </message>
    <message>
        <source>寫入嗎?</source>
        <translation>Write them?</translation>
    </message>
    <message>
        <source>備份自 %1 (%2 軸), %3</source>
        <translation>Backed up from %1 (%2 axes), %3</translation>
    </message>
    <message>
        <source>也顯示不變的 %1 塊</source>
        <translation>Show the unchanged blocks too (%1)</translation>
    </message>
</context>
<context>
    <name>tolmek::io</name>
    <message>
        <source>輸入%d</source>
        <translation>Input %d</translation>
    </message>
    <message>
        <source>輸出%d</source>
        <translation>Output %d</translation>
    </message>
</context>
<context>
    <name>tolmek::io::IoSelector</name>
    <message>
        <source> 編號</source>
        <translation> number</translation>
    </message>
</context>
<context>
    <name>tolmek::io::IoTest</name>
    <message>
        <source>輸出口</source>
        <translation>Outputs</translation>
    </message>
    <message>
        <source>IO測試1</source>
        <translation>IO test 1</translation>
    </message>
    <message>
        <source>上下料機構</source>
        <translation>Loading unit</translation>
    </message>
    <message>
        <source>余線夾機構</source>
        <translation>Wire-end clamp</translation>
    </message>
    <message>
        <source>包膠機構</source>
        <translation>Taping unit</translation>
    </message>
    <message>
        <source>氣剪機構</source>
        <translation>Pneumatic cutter</translation>
    </message>
    <message>
        <source>IO測試2</source>
        <translation>IO test 2</translation>
    </message>
    <message>
        <source>主軸立鎖機構</source>
        <translation>Spindle lock</translation>
    </message>
    <message>
        <source>導針機構</source>
        <translation>Wire guide needle</translation>
    </message>
    <message>
        <source>壓線機構</source>
        <translation>Wire press</translation>
    </message>
    <message>
        <source>流水線上下料機構</source>
        <translation>Line loading unit</translation>
    </message>
    <message>
        <source>IO測試3</source>
        <translation>IO test 3</translation>
    </message>
    <message>
        <source>張力衰減機構</source>
        <translation>Tension damper</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>IO測試4</source>
        <translation>IO test 4</translation>
    </message>
    <message>
        <source>包膠檢測機構</source>
        <translation>Taping check</translation>
    </message>
    <message>
        <source>輸出口-不能控制</source>
        <translation>Outputs - not switchable</translation>
    </message>
</context>
<context>
    <name>tolmek::params</name>
    <message>
        <source>：請輸入一個整數。</source>
        <translation>: enter a whole number.</translation>
    </message>
    <message>
        <source>：數值超出範圍。</source>
        <translation>: the number is out of range.</translation>
    </message>
    <message>
        <source>：請輸入一個介於 %lld 和 %lld 之間的整數。</source>
        <translation>: enter a whole number from %lld to %lld.</translation>
    </message>
    <message>
        <source>X.左右軸</source>
        <translation>X. left-right</translation>
    </message>
    <message>
        <source>Y.前後軸</source>
        <translation>Y. front-back</translation>
    </message>
    <message>
        <source>Z.上下軸</source>
        <translation>Z. up-down</translation>
    </message>
    <message>
        <source>U.主軸</source>
        <translation>U. spindle</translation>
    </message>
    <message>
        <source>A.擴展軸</source>
        <translation>A. extension</translation>
    </message>
    <message>
        <source>B.擴展軸</source>
        <translation>B. extension</translation>
    </message>
    <message>
        <source>軸 號</source>
        <translation>Axis</translation>
    </message>
    <message>
        <source>最高速度(轉/分)</source>
        <translation>Top speed (rpm)</translation>
    </message>
    <message>
        <source>回零速度(轉/分)</source>
        <translation>Homing speed (rpm)</translation>
    </message>
    <message>
        <source>加速時間(S)</source>
        <translation>Accel. time (s)</translation>
    </message>
    <message>
        <source>減速時間(S)</source>
        <translation>Decel. time (s)</translation>
    </message>
    <message>
        <source>反向间隙补偿(mm)</source>
        <translation>Backlash (mm)</translation>
    </message>
    <message>
        <source>电机每转脉冲数(p/r)</source>
        <translation>Motor pulses per rev (p/r)</translation>
    </message>
    <message>
        <source>传动比(mm/r)</source>
        <translation>Lead (mm/r)</translation>
    </message>
    <message>
        <source>高速</source>
        <translation>High</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>低速</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>移動步序參考速度</source>
        <translation>Move step reference speed</translation>
    </message>
    <message>
        <source>移動步序加減速時間</source>
        <translation>Move step accel./decel. time</translation>
    </message>
    <message>
        <source>纏腳步序參考速度</source>
        <translation>Wrap step reference speed</translation>
    </message>
    <message>
        <source>纏腳步序加減速時間</source>
        <translation>Wrap step accel./decel. time</translation>
    </message>
    <message>
        <source>開啟</source>
        <translation>On</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>清除軸錯誤</source>
        <translation>Clear axis error</translation>
    </message>
    <message>
        <source>正向EZ回零</source>
        <translation>Forward EZ homing</translation>
    </message>
    <message>
        <source>反向EZ回零</source>
        <translation>Reverse EZ homing</translation>
    </message>
    <message>
        <source>正向回零+反找</source>
        <translation>Forward homing + search back</translation>
    </message>
    <message>
        <source>反向回零+正找</source>
        <translation>Reverse homing + search forward</translation>
    </message>
    <message>
        <source>正向回零+反找+反向EZ回零</source>
        <translation>Forward homing + search back + reverse EZ</translation>
    </message>
    <message>
        <source>反向回零+正找+正向EZ回零</source>
        <translation>Reverse homing + search forward + forward EZ</translation>
    </message>
    <message>
        <source>低電平</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>高電平</source>
        <translation>High</translation>
    </message>
    <message>
        <source>復位順序1</source>
        <translation>Homing order 1</translation>
    </message>
    <message>
        <source>復位順序2</source>
        <translation>Homing order 2</translation>
    </message>
    <message>
        <source>復位順序3</source>
        <translation>Homing order 3</translation>
    </message>
    <message>
        <source>復位順序4</source>
        <translation>Homing order 4</translation>
    </message>
    <message>
        <source>復位順序5</source>
        <translation>Homing order 5</translation>
    </message>
    <message>
        <source>復位順序6</source>
        <translation>Homing order 6</translation>
    </message>
    <message>
        <source>軟件正限位(mm)</source>
        <translation>Soft positive limit (mm)</translation>
    </message>
    <message>
        <source>軟件負限位(mm)</source>
        <translation>Soft negative limit (mm)</translation>
    </message>
    <message>
        <source>軟件限位開關</source>
        <translation>Soft limits</translation>
    </message>
    <message>
        <source>復位方式</source>
        <translation>Homing mode</translation>
    </message>
    <message>
        <source>復位電平</source>
        <translation>Homing level</translation>
    </message>
    <message>
        <source>復位順序</source>
        <translation>Homing order</translation>
    </message>
    <message>
        <source>不用手柄</source>
        <translation>No handwheel</translation>
    </message>
    <message>
        <source>使用手柄</source>
        <translation>Use handwheel</translation>
    </message>
    <message>
        <source>邊界暫停</source>
        <translation>Pause at end of step</translation>
    </message>
    <message>
        <source>立即暫停</source>
        <translation>Pause at once</translation>
    </message>
    <message>
        <source>不復位</source>
        <translation>No reset</translation>
    </message>
    <message>
        <source>定量</source>
        <translation>By count</translation>
    </message>
    <message>
        <source>定期</source>
        <translation>By time</translation>
    </message>
    <message>
        <source>頭  數</source>
        <translation>Heads</translation>
    </message>
    <message>
        <source>手柄功能</source>
        <translation>Handwheel</translation>
    </message>
    <message>
        <source>暫停模式</source>
        <translation>Pause mode</translation>
    </message>
    <message>
        <source>狀態燈開關</source>
        <translation>Status lamp</translation>
    </message>
    <message>
        <source>復位后自動回零</source>
        <translation>Home after reset</translation>
    </message>
    <message>
        <source>不到位檢測時間</source>
        <translation>Not-in-place check time</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>斷線檢測報警燈(端口)</source>
        <translation>Wire break alarm lamp (port)</translation>
    </message>
    <message>
        <source>并行伺服報警開關</source>
        <translation>Parallel servo alarm</translation>
    </message>
    <message>
        <source>加工中复位方式</source>
        <translation>Reset during production</translation>
    </message>
    <message>
        <source>倒角半径</source>
        <translation>Chamfer radius</translation>
    </message>
    <message>
        <source>小圆限速半径</source>
        <translation>Small circle speed limit radius</translation>
    </message>
    <message>
        <source>低氣壓檢測(端口/有效電平）</source>
        <translation>Low air pressure check (port/active level)</translation>
    </message>
    <message>
        <source>斷線檢測(端口/有效電平）</source>
        <translation>Wire break check (port/active level)</translation>
    </message>
    <message>
        <source>預約按鍵(端口/有效電平)</source>
        <translation>Start pre-select key (port/active level)</translation>
    </message>
    <message>
        <source>包膠門檢測(端口/有效電平)</source>
        <translation>Taping door check (port/active level)</translation>
    </message>
    <message>
        <source>串行伺服報警檢測(端口)</source>
        <translation>Serial servo alarm check (port)</translation>
    </message>
    <message>
        <source>并行伺服報警有效電平</source>
        <translation>Parallel servo alarm active level</translation>
    </message>
    <message>
        <source>程序員編輯密碼</source>
        <translation>Programmer edit password</translation>
    </message>
    <message>
        <source>參數設置密碼</source>
        <translation>Parameter settings password</translation>
    </message>
    <message>
        <source>密碼設置密碼</source>
        <translation>Password for the passwords page</translation>
    </message>
    <message>
        <source>高電平有效</source>
        <translation>Active high</translation>
    </message>
    <message>
        <source>低電平有效</source>
        <translation>Active low</translation>
    </message>
    <message>
        <source>X軸并行伺服報警有效電平</source>
        <translation>X axis parallel servo alarm active level</translation>
    </message>
    <message>
        <source>Y軸并行伺服報警有效電平</source>
        <translation>Y axis parallel servo alarm active level</translation>
    </message>
    <message>
        <source>Z軸并行伺服報警有效電平</source>
        <translation>Z axis parallel servo alarm active level</translation>
    </message>
    <message>
        <source>U軸并行伺服報警有效電平</source>
        <translation>U axis parallel servo alarm active level</translation>
    </message>
    <message>
        <source>A軸并行伺服報警有效電平</source>
        <translation>A axis parallel servo alarm active level</translation>
    </message>
    <message>
        <source>B軸并行伺服報警有效電平</source>
        <translation>B axis parallel servo alarm active level</translation>
    </message>
</context>
<context>
    <name>tolmek::preview</name>
    <message>
        <source>路徑預覽</source>
        <translation>Path preview</translation>
    </message>
</context>
<context>
    <name>tolmek::preview::PathView</name>
    <message>
        <source>%1 圈</source>
        <translation>%1 turns</translation>
    </message>
    <message>
        <source>X-Y 路徑圖</source>
        <translation>X-Y path drawing</translation>
    </message>
    <message>
        <source>X-Z 路徑圖</source>
        <translation>X-Z path drawing</translation>
    </message>
</context>
<context>
    <name>tolmek::preview::ProgramPreviewWindow</name>
    <message>
        <source>路徑超出記憶體上限仍未結束</source>
        <translation>The path goes past the memory limit and has not ended</translation>
    </message>
    <message>
        <source>: 預覽無法繼續</source>
        <translation>: the preview cannot go on</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>, 圖中為此前的路徑</source>
        <translation>, the drawing shows the path up to there</translation>
    </message>
    <message>
        <source>路徑到達非有限數的位置 (%1)</source>
        <translation>The path reaches a position that is not a finite number (%1)</translation>
    </message>
    <message>
        <source>參數 %1 不是有限數 (%2)</source>
        <translation>Parameter %1 is not a finite number (%2)</translation>
    </message>
    <message>
        <source>假定或出錯的步驟:</source>
        <translation>Steps assumed or in error:</translation>
    </message>
    <message>
        <source>程序列表</source>
        <translation>Program list</translation>
    </message>
    <message>
        <source>假定或出錯的步驟</source>
        <translation>Steps assumed or in error</translation>
    </message>
    <message>
        <source>預覽計算進度</source>
        <translation>Preview progress</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>計算中…</source>
        <translation>Working…</translation>
    </message>
    <message>
        <source>已計算機器時間 %1 秒</source>
        <translation>%1 s of machine time worked out</translation>
    </message>
    <message>
        <source>沒有: 機器在第一個週期後不再繼續</source>
        <translation>None: the machine does not go on after the first cycle</translation>
    </message>
    <message>
        <source>, 從上一週期結束處開始</source>
        <translation>, starting where the previous cycle ended</translation>
    </message>
    <message>
        <source>重複週期時間:</source>
        <translation>Repeated cycle time:</translation>
    </message>
    <message>
        <source>重複週期: 已計算機器時間 %1 秒</source>
        <translation>Repeated cycle: %1 s of machine time worked out</translation>
    </message>
    <message>
        <source>第 %1 行</source>
        <translation>line %1</translation>
    </message>
    <message>
        <source> (文件 %1 第 %2 行)</source>
        <translation> (file %1 line %2)</translation>
    </message>
    <message>
        <source>%1 秒 (%2分%3秒)</source>
        <translation>%1 s (%2 min %3 s)</translation>
    </message>
    <message>
        <source>程序結束: 週期完成</source>
        <translation>Program end: cycle complete</translation>
    </message>
    <message>
        <source>執行到最後一行, 沒有程序結束指令: 機器在此停止</source>
        <translation>Ran to the last line without a program end step: the machine stops here</translation>
    </message>
    <message>
        <source>%1 報警 %2 %3: 機器在此停止</source>
        <translation>%1 alarm %2 %3: the machine stops here</translation>
    </message>
    <message>
        <source>執行 %1 步仍未結束: 程序無止境循環</source>
        <translation>Not ended after %1 steps: the program loops without end</translation>
    </message>
    <message>
        <source>24 小時內未結束</source>
        <translation>Not ended within 24 hours</translation>
    </message>
    <message>
        <source>輸入視為立即到位</source>
        <translation>inputs taken as reached at once</translation>
    </message>
    <message>
        <source>輸入視為不符合條件, 不跳轉</source>
        <translation>inputs taken as not meeting the condition, no jump</translation>
    </message>
    <message>
        <source>視為沒有斷線</source>
        <translation>taken as no wire break</translation>
    </message>
    <message>
        <source>各檢測軸視為脈衝數足夠</source>
        <translation>every checked axis taken as having enough pulses</translation>
    </message>
    <message>
        <source>視為操作員立即再啟動</source>
        <translation>taken as the operator starting again at once</translation>
    </message>
    <message>
        <source>文件 %1 無法讀取, 視為空文件</source>
        <translation>file %1 cannot be read, taken as empty</translation>
    </message>
    <message>
        <source> (%1 次)</source>
        <translation> (%1 times)</translation>
    </message>
    <message>
        <source>程序列表:</source>
        <translation>Program list:</translation>
    </message>
    <message>
        <source>X-Y 俯視</source>
        <translation>X-Y top view</translation>
    </message>
    <message>
        <source>X-Z 正視</source>
        <translation>X-Z front view</translation>
    </message>
    <message>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>縮小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>全圖</source>
        <translation>Fit</translation>
    </message>
    <message>
        <source>預計週期時間:</source>
        <translation>Estimated cycle time:</translation>
    </message>
    <message>
        <source>主軸圈數:</source>
        <translation>Spindle turns:</translation>
    </message>
    <message>
        <source>路徑段數:</source>
        <translation>Path segments:</translation>
    </message>
    <message>
        <source>結束:</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>按控制器的參數估算, 起點為當前座標</source>
        <translation>Estimated with the controller&apos;s parameters, starting at the current coordinates</translation>
    </message>
    <message>
        <source>按 %1 軸出廠參數估算, 各軸從 0 開始</source>
        <translation>Estimated with the %1-axis factory parameters, every axis starting at 0</translation>
    </message>
    <message>
        <source>關閉</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>執行 %1 次</source>
        <translation>Run %1 times</translation>
    </message>
    <message>
        <source>沒有: 每一步都按程序計算</source>
        <translation>None: every step worked out as programmed</translation>
    </message>
</context>
<context>
    <name>tolmek::production::ProductionWindow</name>
    <message>
        <source>生產記錄</source>
        <translation>Production record</translation>
    </message>
    <message>
        <source>最近8小時</source>
        <translation>Last 8 hours</translation>
    </message>
    <message>
        <source>最近24小時</source>
        <translation>Last 24 hours</translation>
    </message>
    <message>
        <source>最近7天</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>最近30天</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source> 天</source>
        <translation> days</translation>
    </message>
    <message>
        <source>導出CSV</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>週期時間</source>
        <translation>Cycle time</translation>
    </message>
    <message>
        <source>每小時產量</source>
        <translation>Pieces per hour</translation>
    </message>
    <message>
        <source>報警次數 (按類型)</source>
        <translation>Alarms (by kind)</translation>
    </message>
    <message>
        <source>週期時間圖表</source>
        <translation>Cycle time chart</translation>
    </message>
    <message>
        <source>每小時產量圖表</source>
        <translation>Pieces per hour chart</translation>
    </message>
    <message>
        <source>報警次數圖表</source>
        <translation>Alarms chart</translation>
    </message>
    <message>
        <source>週期記錄</source>
        <translation>Cycle records</translation>
    </message>
    <message>
        <source>報警記錄</source>
        <translation>Alarm records</translation>
    </message>
    <message>
        <source>運行事件記錄</source>
        <translation>Run event records</translation>
    </message>
    <message>
        <source>週期</source>
        <translation>Cycle</translation>
    </message>
    <message>
        <source>報警</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>運行事件</source>
        <translation>Run events</translation>
    </message>
    <message>
        <source>記錄表</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>時間範圍:</source>
        <translation>Time range:</translation>
    </message>
    <message>
        <source>保留:</source>
        <translation>Keep:</translation>
    </message>
    <message>
        <source>保留天數</source>
        <translation>Days kept</translation>
    </message>
    <message>
        <source>尚無生產記錄</source>
        <translation>No production record yet</translation>
    </message>
    <message>
        <source>讀取生產記錄失敗: %1</source>
        <translation>Reading the production record failed: %1</translation>
    </message>
    <message>
        <source>預估週期 %1 秒</source>
        <translation>Estimated cycle %1 s</translation>
    </message>
    <message>
        <source>%1 個週期有週期時間</source>
        <translation>%1 cycles with a cycle time</translation>
    </message>
    <message>
        <source>報警次數</source>
        <translation>Alarms</translation>
    </message>
    <message>
        <source>%1: %2 次</source>
        <translation>%1: %2 times</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>週期: %1  產量: %2 個  報警: %3</source>
        <translation>Cycles: %1  Pieces: %2  Alarms: %3</translation>
    </message>
    <message>
        <source>  週期時間中位數: %1 秒 (四分位 %2 至 %3 秒, 最快 %4 秒, 最慢 %5 秒)</source>
        <translation>  Median cycle time: %1 s (quartiles %2 to %3 s, fastest %4 s, slowest %5 s)</translation>
    </message>
    <message>
        <source>  預估週期: %1 秒</source>
        <translation>  Estimated cycle: %1 s</translation>
    </message>
    <message>
        <source>CSV文件(*.csv)|*.csv</source>
        <translation>CSV files(*.csv)|*.csv</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>無法寫入文件 %1</source>
        <translation>Cannot write the file %1</translation>
    </message>
    <message>
        <source>保留天數未能保存: %1</source>
        <translation>The days kept could not be saved: %1</translation>
    </message>
    <message>
        <source>結束時間</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>週期 (秒)</source>
        <translation>Cycle (s)</translation>
    </message>
    <message>
        <source>此時間範圍內沒有週期時間</source>
        <translation>No cycle times in this time range</translation>
    </message>
    <message>
        <source>, 預估週期 %1 秒 (文件 %2 %3)</source>
        <translation>, estimated cycle %1 s (file %2 %3)</translation>
    </message>
    <message>
        <source>件/小時</source>
        <translation>Pieces/hour</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>此時間範圍內沒有產量</source>
        <translation>No production in this time range</translation>
    </message>
    <message>
        <source>%1 小時有產量, 最多 %2 件/小時</source>
        <translation>%1 hours with production, at most %2 pieces/hour</translation>
    </message>
    <message>
        <source>%1 (%2 次)</source>
        <translation>%1 (%2 times)</translation>
    </message>
    <message>
        <source>報警號</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>次</source>
        <translation>Times</translation>
    </message>
    <message>
        <source>此時間範圍內沒有報警</source>
        <translation>No alarms in this time range</translation>
    </message>
    <message>
        <source>  另有 %1 行的時間在未來 (最晚 %2), 未計入: 寫入時電腦時鐘有誤</source>
        <translation>  %1 more rows are dated in the future (latest %2) and left out: the PC's clock was wrong when they were written</translation>
    </message>
</context>
<context>
    <name>tolmek::production::RecordTableModel</name>
    <message>
        <source>結束時間</source>
        <translation>End time</translation>
    </message>
    <message>
        <source>文件號</source>
        <translation>File</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>週期(秒)</source>
        <translation>Cycle (s)</translation>
    </message>
    <message>
        <source>個數</source>
        <translation>Pieces</translation>
    </message>
    <message>
        <source>產量</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>報警時間</source>
        <translation>Alarm time</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>報警類型</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>解除時間</source>
        <translation>Cleared at</translation>
    </message>
    <message>
        <source>時間</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>事件</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>未單獨記錄</source>
        <translation>Not recorded singly</translation>
    </message>
    <message>
        <source>%1 (未單獨記錄)</source>
        <translation>%1 (not recorded singly)</translation>
    </message>
    <message>
        <source>啟動</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>繼續</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>暫停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>工位</source>
        <translation>Station</translation>
    </message>
    <message>
        <source>%1 (鏈接恢復時已解除)</source>
        <translation>%1 (found cleared at the relink)</translation>
    </message>
    <message>
        <source>鏈接中斷</source>
        <translation>Link lost</translation>
    </message>
    <message>
        <source>斷開鏈接</source>
        <translation>Unlinked</translation>
    </message>
    <message>
        <source>重新鏈接</source>
        <translation>Relinked</translation>
    </message>
</context>
<context>
    <name>tolmek::program</name>
    <message>
        <source>移動</source>
        <translation>Move</translation>
    </message>
    <message>
        <source>等待輸入</source>
        <translation>Wait for input</translation>
    </message>
    <message>
        <source>繞線</source>
        <translation>Wind</translation>
    </message>
    <message>
        <source>纏腳</source>
        <translation>Wrap pin</translation>
    </message>
    <message>
        <source>輸出</source>
        <translation>Output</translation>
    </message>
    <message>
        <source>變量賦值</source>
        <translation>Set variable</translation>
    </message>
    <message>
        <source>暫停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>延時</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>主軸定位</source>
        <translation>Spindle position</translation>
    </message>
    <message>
        <source>循環</source>
        <translation>Loop</translation>
    </message>
    <message>
        <source>條件跳轉</source>
        <translation>Conditional jump</translation>
    </message>
    <message>
        <source>同步運行</source>
        <translation>Synchronous run</translation>
    </message>
    <message>
        <source>斷線檢測</source>
        <translation>Wire break check</translation>
    </message>
    <message>
        <source>單點輸出</source>
        <translation>Single output</translation>
    </message>
    <message>
        <source>擴展AB軸</source>
        <translation>Extension AB axes</translation>
    </message>
    <message>
        <source>文件調用</source>
        <translation>File call</translation>
    </message>
    <message>
        <source>程序結束</source>
        <translation>Program end</translation>
    </message>
    <message>
        <source>包膠檢測</source>
        <translation>Taping check</translation>
    </message>
    <message>
        <source>移動輸出</source>
        <translation>Move output</translation>
    </message>
</context>
<context>
    <name>tolmek::program::FileViewerDialog</name>
    <message>
        <source>返回</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>保存到控制器</source>
        <translation>Save to controller</translation>
    </message>
    <message>
        <source>打開文件</source>
        <translation>Open file</translation>
    </message>
</context>
<context>
    <name>tolmek::program::Listing</name>
    <message>
        <source>%03d 移動     速度:%.3f%% </source>
        <translation>%03d Move     speed:%.3f%% </translation>
    </message>
    <message>
        <source>U(逆時針):%.3f </source>
        <translation>U(CCW):%.3f </translation>
    </message>
    <message>
        <source>U(順時針):%.3f </source>
        <translation>U(CW):%.3f </translation>
    </message>
    <message>
        <source>%03d 等待輸入 </source>
        <translation>%03d Wait input </translation>
    </message>
    <message>
        <source>输入%d </source>
        <translation>Input %d </translation>
    </message>
    <message>
        <source>%03d 繞線     </source>
        <translation>%03d Wind     </translation>
    </message>
    <message>
        <source>總圈數:%.1f 線徑:%.4f 停止角度:%.1f 速度:%.3f%% </source>
        <translation>turns:%.1f wire dia.:%.4f stop angle:%.1f speed:%.3f%% </translation>
    </message>
    <message>
        <source>繞線方向:逆時針 </source>
        <translation>direction:CCW </translation>
    </message>
    <message>
        <source>繞線方向:順時針 </source>
        <translation>direction:CW </translation>
    </message>
    <message>
        <source>繞線方式:幅寬優先 幅寬:%.2f 加速時間:%.3f 減速時間:%.3f</source>
        <translation>mode:width first width:%.2f accel.:%.3f decel.:%.3f</translation>
    </message>
    <message>
        <source> 起繞空轉:%d° 換向倒角:%d°</source>
        <translation> start idle:%d° reversal chamfer:%d°</translation>
    </message>
    <message>
        <source>繞線方式:同數疊繞 單層圈數:%.2f 加速時間:%.3f 減速時間:%.3f</source>
        <translation>mode:even layers turns/layer:%.2f accel.:%.3f decel.:%.3f</translation>
    </message>
    <message>
        <source>繞線方式:異數疊繞 奇層圈數:%.2f 加速時間:%.3f 減速時間:%.3f</source>
        <translation>mode:odd layers odd-layer turns:%.2f accel.:%.3f decel.:%.3f</translation>
    </message>
    <message>
        <source>%03d 纏腳     圈數:%.0f 間隔:%.3f 角度:%.1f 速度:%.3f%% </source>
        <translation>%03d Wrap pin turns:%.0f pitch:%.3f angle:%.1f speed:%.3f%% </translation>
    </message>
    <message>
        <source>纏腳方向:水平/</source>
        <translation>plane:horizontal/</translation>
    </message>
    <message>
        <source>纏腳方向:垂直/</source>
        <translation>plane:vertical/</translation>
    </message>
    <message>
        <source>順時針 </source>
        <translation>CW </translation>
    </message>
    <message>
        <source>逆時針 </source>
        <translation>CCW </translation>
    </message>
    <message>
        <source>X軸圓心:%.3f Y軸圓心:%.3f Z軸圓心:%.3f</source>
        <translation>X centre:%.3f Y centre:%.3f Z centre:%.3f</translation>
    </message>
    <message>
        <source>%03d 輸出     </source>
        <translation>%03d Output   </translation>
    </message>
    <message>
        <source>輸出%d </source>
        <translation>Output %d </translation>
    </message>
    <message>
        <source>ON %.2f秒 </source>
        <translation>ON %.2fs </translation>
    </message>
    <message>
        <source>OFF %.2f秒 </source>
        <translation>OFF %.2fs </translation>
    </message>
    <message>
        <source>%03d 變量賦值 變量%d=</source>
        <translation>%03d Set var. var%d=</translation>
    </message>
    <message>
        <source>變量%d</source>
        <translation>var%d</translation>
    </message>
    <message>
        <source>%03d 條件跳轉 </source>
        <translation>%03d Cond jump </translation>
    </message>
    <message>
        <source>無條件跳轉到行:%03d</source>
        <translation>unconditional jump to line:%03d</translation>
    </message>
    <message>
        <source>變量%d=%.2f 跳轉行號:%03d</source>
        <translation>var%d=%.2f jump to line:%03d</translation>
    </message>
    <message>
        <source>變量%d!=%.2f 跳轉行號:%03d</source>
        <translation>var%d!=%.2f jump to line:%03d</translation>
    </message>
    <message>
        <source>變量%d&gt;%.2f 跳轉行號:%03d</source>
        <translation>var%d&gt;%.2f jump to line:%03d</translation>
    </message>
    <message>
        <source>變量%d&lt;%.2f 跳轉行號:%03d</source>
        <translation>var%d&lt;%.2f jump to line:%03d</translation>
    </message>
    <message>
        <source>變量%d&gt;=%.2f 跳轉行號:%03d</source>
        <translation>var%d&gt;=%.2f jump to line:%03d</translation>
    </message>
    <message>
        <source>變量%d&lt;=%.2f 跳轉行號:%03d</source>
        <translation>var%d&lt;=%.2f jump to line:%03d</translation>
    </message>
    <message>
        <source>=高電平 跳轉行號:%03d</source>
        <translation>=high jump to line:%03d</translation>
    </message>
    <message>
        <source>=低電平 跳轉行號:%03d</source>
        <translation>=low jump to line:%03d</translation>
    </message>
    <message>
        <source>輸入%d=高電平 跳轉行號:%03d</source>
        <translation>Input %d=high jump to line:%03d</translation>
    </message>
    <message>
        <source>輸入%d=低電平 跳轉行號:%03d</source>
        <translation>Input %d=low jump to line:%03d</translation>
    </message>
    <message>
        <source>%03d 斷線檢測 </source>
        <translation>%03d Wire check </translation>
    </message>
    <message>
        <source>輸入:-1 </source>
        <translation>input:-1 </translation>
    </message>
    <message>
        <source>輸入:</source>
        <translation>input:</translation>
    </message>
    <message>
        <source>輸入:%02d </source>
        <translation>input:%02d </translation>
    </message>
    <message>
        <source>報警有效電平:高電平有效 </source>
        <translation>alarm level:high </translation>
    </message>
    <message>
        <source>報警有效電平:低電平有效 </source>
        <translation>alarm level:low </translation>
    </message>
    <message>
        <source>輸出:</source>
        <translation>output:</translation>
    </message>
    <message>
        <source>輸出:%02d </source>
        <translation>output:%02d </translation>
    </message>
    <message>
        <source>%03d 單點輸出 </source>
        <translation>%03d Single out </translation>
    </message>
    <message>
        <source>輸出:-1 </source>
        <translation>output:-1 </translation>
    </message>
    <message>
        <source>狀態:ON </source>
        <translation>state:ON </translation>
    </message>
    <message>
        <source>狀態:OFF </source>
        <translation>state:OFF </translation>
    </message>
    <message>
        <source>延時:%.2f秒 </source>
        <translation>delay:%.2fs </translation>
    </message>
    <message>
        <source>输入:-1 </source>
        <translation>input:-1 </translation>
    </message>
    <message>
        <source>输入:</source>
        <translation>input:</translation>
    </message>
    <message>
        <source>输入:%02d </source>
        <translation>input:%02d </translation>
    </message>
    <message>
        <source>%03d 擴展AB軸 速度:%.3f%% </source>
        <translation>%03d AB axes speed:%.3f%% </translation>
    </message>
    <message>
        <source>%03d 包膠檢測 開啟檢測 </source>
        <translation>%03d Tape check on </translation>
    </message>
    <message>
        <source>脉衝計數方式:上升沿+下降沿</source>
        <translation>pulse count:rising+falling edge</translation>
    </message>
    <message>
        <source>脉衝計數方式:上升沿</source>
        <translation>pulse count:rising edge</translation>
    </message>
    <message>
        <source>脉衝計數方式:下降沿</source>
        <translation>pulse count:falling edge</translation>
    </message>
    <message>
        <source>%03d 包膠檢測 關閉檢測 報警脉衝數:%d 檢測軸號:</source>
        <translation>%03d Tape check off alarm pulses:%d checked axes:</translation>
    </message>
    <message>
        <source>%03d 包膠檢測 </source>
        <translation>%03d Tape check </translation>
    </message>
    <message>
        <source>%03d 移動輸出 速度:%.3f%% 加減速時間:%.3f秒 </source>
        <translation>%03d Move output speed:%.3f%% accel./decel.:%.3fs </translation>
    </message>
    <message>
        <source>IO輸出座標:%.3f </source>
        <translation>IO output at:%.3f </translation>
    </message>
    <message>
        <source>輸出:-1</source>
        <translation>output:-1</translation>
    </message>
    <message>
        <source>%03d 暫停     </source>
        <translation>%03d Pause    </translation>
    </message>
    <message>
        <source>暫停有效</source>
        <translation>pause on</translation>
    </message>
    <message>
        <source>暫停無效</source>
        <translation>pause off</translation>
    </message>
    <message>
        <source>%03d 延時     時間:%.2f秒 </source>
        <translation>%03d Delay    time:%.2fs </translation>
    </message>
    <message>
        <source>%03d 主軸定位 主軸相對移動度數:%.1f 速度:%.1f%% </source>
        <translation>%03d Spindle  relative degrees:%.1f speed:%.1f%% </translation>
    </message>
    <message>
        <source>%03d 循環     循環起始行:%03d 循環次數:%02d </source>
        <translation>%03d Loop     from line:%03d times:%02d </translation>
    </message>
    <message>
        <source>%03d 同步運行 同步起始行:%03d 同步結束行:%03d </source>
        <translation>%03d Sync run from line:%03d to line:%03d </translation>
    </message>
    <message>
        <source>%03d 文件調用 調用文件ID:%02d </source>
        <translation>%03d File call file ID:%02d </translation>
    </message>
    <message>
        <source>%03d 程序結束</source>
        <translation>%03d Program end</translation>
    </message>
    <message>
        <source>文件號:%02d 文件名:</source>
        <translation>File:%02d Name:</translation>
    </message>
    <message>
        <source> 指令數:%03d</source>
        <translation> Steps:%03d</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets</name>
    <message>
        <source>%1：數值超出範圍。</source>
        <translation>%1: the number is out of range.</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets::JogButton</name>
    <message>
        <source> 左箭頭</source>
        <translation> left arrow</translation>
    </message>
    <message>
        <source> 右箭頭</source>
        <translation> right arrow</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets::UserDialogs</name>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
</TS>
