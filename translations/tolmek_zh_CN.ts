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
        <source>備份是 %1 軸控制器的, 此控制器是 %2 軸。仍要還原嗎?</source>
        <translation>备份是 %1 轴控制器的, 此控制器是 %2 轴。仍要还原吗?</translation>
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
        <source>%1 塊不變, %2 塊改寫, %3 塊新增, %4 個文件刪除。寫入 %5 塊嗎?</source>
        <translation>%1 块不变, %2 块改写, %3 块新增, %4 个文件删除。写入 %5 块吗?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>tolmek::io</name>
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
    <name>tolmek::preview::PathView</name>
    <message>
        <source>%1 圈</source>
        <translation>%1 圈</translation>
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
        <source>週期時間 (秒)</source>
        <translation>周期时间 (秒)</translation>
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
        <source>, 預估週期 %1 秒</source>
        <translation>, 预估周期 %1 秒</translation>
    </message>
    <message>
        <source>%1 小時有產量, 最多 %2 個/小時</source>
        <translation>%1 小时有产量, 最多 %2 个/小时</translation>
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
        <source>沒有報警</source>
        <translation>没有报警</translation>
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
</context>
<context>
    <name>tolmek::widgets</name>
    <message>
        <source>%1：數值超出範圍。</source>
        <translation>%1：数值超出范围。</translation>
    </message>
</context>
<context>
    <name>tolmek::widgets::IoSelector</name>
    <message>
        <source> 編號</source>
        <translation> 编号</translation>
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
