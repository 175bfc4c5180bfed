<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ByteNameDialog</name>
    <message>
        <source>文件名不是 UTF-8 编码的文件（如 Windows 压缩包中的 GBK 文件名）：</source>
        <translation>Files whose names are not UTF-8 (such as GBK names from a Windows zip archive):</translation>
    </message>
</context>
<context>
    <name>Editor</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>环节名称</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>播放提示</source>
        <translation>Cue</translation>
    </message>
    <message>
        <source>文件位置</source>
        <translation>File</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>循环</source>
        <translation>Loops</translation>
    </message>
    <message>
        <source>起点</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>终点</source>
        <translation>End</translation>
    </message>
    <message>
        <source>淡入时间</source>
        <translation>Fade in</translation>
    </message>
    <message>
        <source>淡出时间</source>
        <translation>Fade out</translation>
    </message>
    <message>
        <source>主持音量</source>
        <translation>Host vol.</translation>
    </message>
    <message>
        <source>歌曲音量</source>
        <translation>Song vol.</translation>
    </message>
    <message>
        <source>新建</source>
        <translation>New</translation>
    </message>
    <message>
        <source>新建 </source>
        <translation>New </translation>
    </message>
    <message>
        <source>ovx文件 (*.ovx)</source>
        <translation>Shows (*.ovx)</translation>
    </message>
    <message>
        <source>请输入新建文件环节数</source>
        <translation>How many rows should the new show have?</translation>
    </message>
    <message>
        <source>错误的环节数。</source>
        <translation>That is not a valid number of rows.</translation>
    </message>
    <message>
        <source>当前新建文件未保存，请先保存。</source>
        <translation>The new show has not been saved yet. Please save it first.</translation>
    </message>
    <message>
        <source> 保存成功</source>
        <translation> saved</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>%1 已经存在。
要替换它吗？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>当前节目已修改，是否保存？</source>
        <translation>The show has changed. Save it?</translation>
    </message>
    <message>
        <source>保存失败：没有打开的节目文件，未写入任何内容。</source>
        <translation>Not saved: no show file is open, so nothing was written.</translation>
    </message>
    <message>
        <source>保存失败，原文件未改动。
</source>
        <translation>Not saved; the file on disk is unchanged.
</translation>
    </message>
    <message>
        <source>
可以用“另存”把节目保存到别的文件。</source>
        <translation>
You can use &quot;Save as&quot; to save the show to another file.</translation>
    </message>
    <message>
        <source>节目已保存到 %1，但编辑器无法再打开这个文件：%2
编辑器现在没有打开任何文件；要继续修改，请重新打开它。</source>
        <translation>The show was saved to %1, but the editor could not open the file again: %2
The editor has no file open now; open it again to keep editing.</translation>
    </message>
    <message>
        <source>%1 在编辑器打开它之后被改动过（可能是别的程序）。
保存会用编辑器中的节目覆盖那些改动。要覆盖吗？</source>
        <translation>%1 has changed since the editor opened it (perhaps another program changed it).
Saving will overwrite those changes with the show in the editor. Overwrite?</translation>
    </message>
    <message>
        <source>%1 在编辑器打开它之后被删除或移走了。
要在这个位置重新保存节目吗？</source>
        <translation>%1 was deleted or moved after the editor opened it.
Save the show at this place again?</translation>
    </message>
    <message>
        <source>以下文字超过了节目文件中该栏的长度，已在完整的字处截短后保存：
</source>
        <translation>These texts were longer than the show file can hold in their column and were saved cut short at a whole character:
</translation>
    </message>
    <message>
        <source>第 %1 行 %2：%3</source>
        <translation>Row %1, %2: %3</translation>
    </message>
    <message>
        <source>以下文件的路径超过 200 字节，节目文件存不下完整路径，未导入：
</source>
        <translation>These files were not added: their paths are longer than the 200 bytes a show file can hold:
</translation>
    </message>
    <message>
        <source>以下文件没有打开，未导入：
</source>
        <translation>These files could not be opened and were not added:
</translation>
    </message>
    <message>
        <source>这个文件没有打开，没有换上：
%1：%2</source>
        <translation>This file could not be opened and was not put in:
%1: %2</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>另存为</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>环节设置</source>
        <translation>Segments</translation>
    </message>
    <message>
        <source>在下列编辑框输入新环节</source>
        <translation>Type a new segment below</translation>
    </message>
    <message>
        <source>加入</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>环节列表</source>
        <translation>Segments</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>环节配置文本不可为空，请重新编辑。</source>
        <translation>A segment name cannot be empty. Please type one.</translation>
    </message>
    <message>
        <source>
原来的环节文件已改名保留为：%1</source>
        <translation>
The old segment file was kept under another name: %1</translation>
    </message>
    <message>
        <source>
环节列表已按默认环节重新建立。</source>
        <translation>
The segment list was made again from the default segments.</translation>
    </message>
    <message>
        <source>环节文件 %1 未能读取，也无法改名保留（%2），环节配置没有保存。</source>
        <translation>The segment file %1 could not be read, nor kept under another name (%2); the segments were not saved.</translation>
    </message>
    <message>
        <source>环节配置保存失败，原文件未改动。
</source>
        <translation>The segments were not saved; the file on disk is unchanged.
</translation>
    </message>
    <message>
        <source>以下环节名称超过 20 字节，已在完整的字处截短后保存：
</source>
        <translation>These segment names were longer than 20 bytes and were saved cut short at a whole character:
</translation>
    </message>
    <message>
        <source>恢复未保存的节目</source>
        <translation>Recover unsaved show</translation>
    </message>
    <message>
        <source>上次编辑的节目没有保存，程序保留了一份副本：
%1
保留于 %2

恢复：在编辑器中打开这份副本，保存后才写入节目文件。
放弃：删除这份副本。</source>
        <translation>The show you were editing last time was not saved. A copy was kept:
%1
kept at %2

Recover: open the copy in the editor; the show file changes only when you save.
Discard: delete the copy.</translation>
    </message>
    <message>
        <source>新建的节目（%1 行）</source>
        <translation>New show (%1 rows)</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Recover</translation>
    </message>
    <message>
        <source>放弃</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit Row</translation>
    </message>
    <message>
        <source>所有格式(Mp3文件,Wma文件,Wav文件)|*.mp3;*.wma;*.wav</source>
        <translation>All formats (MP3, WMA, WAV)|*.mp3;*.wma;*.wav</translation>
    </message>
    <message>
        <source>全部可播放格式</source>
        <translation>All playable formats</translation>
    </message>
    <message>
        <source>选择另一个音频文件（播放设置恢复为新行的默认值）</source>
        <translation>Choose another audio file (the play settings go back to those of a new row)</translation>
    </message>
    <message>
        <source>把下方试听播放器的当前位置作为起点（先播放或拖到想要的位置）</source>
        <translation>Take the position of the pre-listen player below as the start (play or drag to the place first)</translation>
    </message>
    <message>
        <source>把下方试听播放器的当前位置作为终点（先播放或拖到想要的位置）</source>
        <translation>Take the position of the pre-listen player below as the end (play or drag to the place first)</translation>
    </message>
    <message>
        <source>所选文件的路径超过 200 字节，节目文件存不下完整路径，未选用：
</source>
        <translation>The chosen file was not taken: its path is longer than the 200 bytes a show file can hold:
</translation>
    </message>
    <message>
        <source>另存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Segments</translation>
    </message>
    <message>
        <source>插入行</source>
        <translation>Insert Row</translation>
    </message>
    <message>
        <source>删除行</source>
        <translation>Delete Row</translation>
    </message>
    <message>
        <source>%1 正被使用。</source>
        <translation>%1 is in use.</translation>
    </message>
    <message>
        <source>节目文件没有打开：%1</source>
        <translation>The show file did not open: %1</translation>
    </message>
    <message>
        <source>无法清空节目表：%1</source>
        <translation>The show table could not be emptied: %1</translation>
    </message>
    <message>
        <source>第 %1 行无法写入：%2</source>
        <translation>Row %1 could not be written: %2</translation>
    </message>
    <message>
        <source>第 %1 行第 %2 列无法写入：%3</source>
        <translation>Row %1, column %2 could not be written: %3</translation>
    </message>
</context>
<context>
    <name>FileDialog</name>
    <message>
        <source>驱动器</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source> 文件</source>
        <translation> File</translation>
    </message>
</context>
<context>
    <name>General</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>歌曲名称</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>右键</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>插入行</source>
        <translation>Insert Row</translation>
    </message>
    <message>
        <source>删除行</source>
        <translation>Delete Row</translation>
    </message>
    <message>
        <source>添加文件…</source>
        <translation>Add Files…</translation>
    </message>
    <message>
        <source>添加文件</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>音频和视频文件 (*.mp3 *.wma *.wav *.avi *.mid);;所有文件 (*)</source>
        <translation>Audio and video files (*.mp3 *.wma *.wav *.avi *.mid);;All files (*)</translation>
    </message>
    <message>
        <source>把歌曲文件或文件夹
拖到这里，
或右键选择“添加文件…”</source>
        <translation>Drag songs or folders
here,
or right-click and choose &quot;Add Files…&quot;</translation>
    </message>
    <message>
        <source>清空列表</source>
        <translation>Clear List</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>顺序播放</source>
        <translation>In order</translation>
    </message>
    <message>
        <source>随机播放</source>
        <translation>Shuffle</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>播放列表未能保存，文件夹或磁盘拒绝写入：</source>
        <translation>The playlist was not saved: the folder or disk refused the write:</translation>
    </message>
    <message>
        <source>播放列表太大，未能保存（最多 %1 行、%2 列、%3 个单元格）：</source>
        <translation>The playlist is too large and was not saved (at most %1 rows, %2 columns, %3 cells):</translation>
    </message>
    <message>
        <source>播放列表文件太大，未载入（最多 %1 行、%2 列、%3 个单元格、%4 MB）：</source>
        <translation>The playlist file is too large and was not loaded (at most %1 rows, %2 columns, %3 cells, %4 MB):</translation>
    </message>
    <message>
        <source>播放列表未能保存：</source>
        <translation>The playlist was not saved:</translation>
    </message>
    <message>
        <source>播放列表文件已损坏或不是播放列表（%1 字节），未载入：</source>
        <translation>The playlist file is damaged or not a playlist (%1 bytes) and was not loaded:</translation>
    </message>
    <message>
        <source>播放列表文件无法打开，未载入：</source>
        <translation>The playlist file could not be opened and was not loaded:</translation>
    </message>
    <message>
        <source>原文件已改名保留为：%1</source>
        <translation>The old file was kept under another name: %1</translation>
    </message>
    <message>
        <source>原文件无法改名保留（%1），保存播放列表时不会覆盖它。</source>
        <translation>The old file could not be kept under another name (%1); saving the playlist will not write over it.</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>列表中没有可以播放的歌曲，顺序和随机播放已停止。</source>
        <translation>Nothing in the list can be played; in-order and shuffle play have stopped.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>没有找到版本为%1的音频库或音频库的版本不是%1!</source>
        <translation>The audio libraries %1 were not found, or they are not version %1!</translation>
    </message>
    <message>
        <source>FFmpeg 的 WMA 解码器或 WavPack 解码器丢失。</source>
        <translation>FFmpeg&apos;s WMA or WavPack decoder is missing.</translation>
    </message>
    <message>
        <source>正在播放。打开另一个节目会停止播放，要停止吗？</source>
        <translation>Music is playing. Opening another show stops it. Stop the music?</translation>
    </message>
    <message>
        <source>停止并打开</source>
        <translation>Stop and Open</translation>
    </message>
    <message>
        <source>正在播放。进入编辑器会停止播放，要停止吗？</source>
        <translation>Music is playing. Going to the editor stops it. Stop the music?</translation>
    </message>
    <message>
        <source>停止并进入编辑器</source>
        <translation>Stop and Edit</translation>
    </message>
    <message>
        <source>专用播放器</source>
        <translation>Show Player</translation>
    </message>
    <message>
        <source>通用播放器</source>
        <translation>General Player</translation>
    </message>
    <message>
        <source>版本: 2.6</source>
        <translation>Version 2.6</translation>
    </message>
    <message>
        <source>是您婚庆、礼仪、主持等活动的最佳配乐工具</source>
        <translation>Music for weddings, ceremonies and hosted events</translation>
    </message>
    <message>
        <source>Ovax Media Player 2.6 · 自由软件 · 使用说明：单击此处或右上角的帮助链接</source>
        <translation>Ovax Media Player 2.6 · free software · click here for the manual</translation>
    </message>
    <message>
        <source>本机帮助：使用说明</source>
        <translation>Help: the manual</translation>
    </message>
    <message>
        <source>没有找到可以显示使用说明的浏览器。使用说明在这里，可以用任何浏览器打开：</source>
        <translation>No browser was found to show the manual. It is here; any browser opens it:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source> 双击行播放音乐、单击行显示文件信息、‘清除格式’按钮清除播放背景色、‘主持模式’按钮平滑降低音量至指定值。软件支持MP3、WMA、WAV格式</source>
        <translation> Double-click a row to play it, click it for its details. &quot;Clear&quot; resets the colours, &quot;Host mode&quot; fades to the host volume. MP3, WMA, WAV</translation>
    </message>
    <message>
        <source>    双击歌曲名称播放音乐、播放模式为：‘默认’、‘顺序播放’、随机播放’三种模式。本软件支持MP3、WMA、WAV、AVI、MID格式</source>
        <translation>    Double-click a song to play it. Play modes: &quot;Default&quot;, &quot;In order&quot; and &quot;Shuffle&quot;. Plays MP3, WMA, WAV, AVI and MID</translation>
    </message>
    <message>
        <source>    由于停止时要进行声音淡出，所以该按钮存在一起的
延迟现象。延迟程度取决于淡出设定值。</source>
        <translation>    Stop fades the music out first, so it takes
a moment: as long as the fade-out setting.</translation>
    </message>
    <message>
        <source>    音量一键降低为歌曲音量的</source>
        <translation>    One click turns the volume down to </translation>
    </message>
    <message>
        <source>%，再次点击恢复音量。用于主持人解说
时降低背景音量。</source>
        <translation>% of the song volume; click again to bring it back.
For talking over the background music.</translation>
    </message>
    <message>
        <source>正在播放</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>第 %1 行“%2”正在播放。
现在退出，音乐会立即停止。

确定要退出吗？（选“否”继续播放）</source>
        <translation>Row %1 &quot;%2&quot; is playing.
If you quit now, the music stops at once.

Quit anyway? (Choose &quot;No&quot; to keep playing.)</translation>
    </message>
    <message>
        <source>第 %1 行“%2”正在播放。
现在打开节目“%3”，音乐会立即停止。

确定要打开吗？（选“否”继续播放）</source>
        <translation>Row %1 &quot;%2&quot; is playing.
If you open the show &quot;%3&quot; now, the music stops at once.

Open it anyway? (Choose &quot;No&quot; to keep playing.)</translation>
    </message>
    <message>
        <source>错误....</source>
        <translation>Error....</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>哥们，我要休息，请不要运行多次！</source>
        <translation>Easy, friend: I am already running. Please start me only once!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>音频库无法载入：%1</source>
        <translation>The audio libraries could not be loaded: %1</translation>
    </message>
    <message>
        <source>Ovax Media Player 2.6 正式版 Build 20110615  </source>
        <translation>Ovax Media Player 2.6 Release Build 20110615  </translation>
    </message>
</context>
<context>
    <name>MovedSongs</name>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>不更新</source>
        <translation>Don&apos;t Update</translation>
    </message>
    <message>
        <source>这个节目有 %1 首歌曲不在节目记录的位置，在节目所在的文件夹和其他歌曲所在的文件夹中找到了 %2 首。

更新：把找到的位置写入节目。
不更新：节目保持原样，找不到的歌曲在播放时提示。</source>
        <translation>%1 songs of this show are not where the show says; %2 of them were found in the show&apos;s folder and the folders of its other songs.

Update: write the places found into the show.
Don&apos;t Update: leave the show as it is; a missing song is reported when it is played.</translation>
    </message>
    <message>
        <source>这个节目有 %1 首歌曲不在节目记录的位置。</source>
        <translation>%1 songs of this show are not where the show says.</translation>
    </message>
    <message>
        <source>以下 %1 首歌曲找到了，但位置超过 200 字节，节目里存不下，这些行保持原样：</source>
        <translation>These %1 songs were found, but their paths are longer than the 200 bytes a show can hold; their rows stay as they are:</translation>
    </message>
    <message>
        <source>以下歌曲找到了不止一个同名文件，选用的是所在文件夹与节目记录最相符的一个：</source>
        <translation>These songs were found more than once by name; the one whose folder best matches the show was chosen:</translation>
    </message>
    <message>
        <source>
第 %1 行：%2</source>
        <translation>
Row %1: %2</translation>
    </message>
    <message>
        <source>
    另有：%1</source>
        <translation>
    also: %1</translation>
    </message>
    <message>
        <source>（查看了 %1 个文件和文件夹后停止了查找。）</source>
        <translation>(The search stopped after looking at %1 files and folders.)</translation>
    </message>
    <message>
        <source>节目没有更新，文件保持原样：%1</source>
        <translation>The show was not updated; the file is unchanged: %1</translation>
    </message>
    <message>
        <source>节目在提问期间被改动了，以下歌曲原来所在的行已不再是这首歌，这些位置没有写入：</source>
        <translation>The show changed while you were being asked; these rows no longer hold the same song, so their places were not written:</translation>
    </message>
</context>
<context>
    <name>NowPlaying</name>
    <message>
        <source>播放信息</source>
        <translation>Now Playing</translation>
    </message>
    <message>
        <source>当前环节：第</source>
        <translation>Segment no.</translation>
    </message>
    <message>
        <source>环节</source>
        <translation>:</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>当前歌曲：</source>
        <translation>Song:</translation>
    </message>
    <message>
        <source>播放次数：</source>
        <translation>Plays:</translation>
    </message>
    <message>
        <source>当前第</source>
        <translation>pass</translation>
    </message>
    <message>
        <source>次，计</source>
        <translation>of</translation>
    </message>
    <message>
        <source>次</source>
        <translation>×</translation>
    </message>
    <message>
        <source>起    点：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>终    点：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>正在播放：</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>总 长 度：</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>淡入时间：</source>
        <translation>Fade in:</translation>
    </message>
    <message>
        <source>毫秒 淡出时间：</source>
        <translation>ms   Fade out:</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>歌曲音量：</source>
        <translation>Song vol.:</translation>
    </message>
    <message>
        <source>%    主持音量：</source>
        <translation>%   Host vol.:</translation>
    </message>
</context>
<context>
    <name>Outputs</name>
    <message>
        <source>声音输出</source>
        <translation>Sound Output</translation>
    </message>
    <message>
        <source>正在使用：%1</source>
        <translation>In use: %1</translation>
    </message>
    <message>
        <source>尚未打开</source>
        <translation>not open yet</translation>
    </message>
    <message>
        <source>系统默认输出</source>
        <translation>System default output</translation>
    </message>
    <message>
        <source>右键单击选择声音输出</source>
        <translation>Right-click to choose the sound output</translation>
    </message>
    <message>
        <source>声音输出改为“%1”：从下一首歌开始使用（正在播放的歌曲不中断）</source>
        <translation>Sound output changed to &quot;%1&quot;: used from the next song on (the song playing is not interrupted)</translation>
    </message>
    <message>
        <source>声音输出：%1</source>
        <translation>Sound output: %1</translation>
    </message>
    <message>
        <source>声音输出：系统默认输出（未选择输出）</source>
        <translation>Sound output: system default (none chosen)</translation>
    </message>
    <message>
        <source>找不到所选的声音输出“%1”，改用系统默认输出</source>
        <translation>The chosen sound output &quot;%1&quot; is not there; using the system default output</translation>
    </message>
    <message>
        <source>声音输出“%1”已断开，音乐在系统默认输出上接着播放</source>
        <translation>The sound output &quot;%1&quot; went away; the music goes on on the system default output</translation>
    </message>
    <message>
        <source>系统默认声音输出中断，已重新接上，音乐接着播放</source>
        <translation>The system default output dropped out and was reconnected; the music goes on</translation>
    </message>
    <message>
        <source>声音输出“%1”已恢复，从这首歌起重新使用它</source>
        <translation>The sound output &quot;%1&quot; is back and is used again from this song on</translation>
    </message>
    <message>
        <source>试听输出</source>
        <translation>Pre-listen Output</translation>
    </message>
    <message>
        <source>不试听</source>
        <translation>No Pre-listen</translation>
    </message>
    <message>
        <source>试听输出改为“%1”</source>
        <translation>Pre-listen output changed to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>已关闭试听（没有试听输出）</source>
        <translation>Pre-listen is off (no pre-listen output)</translation>
    </message>
    <message>
        <source>没有可用的声音输出，无法播放声音</source>
        <translation>No sound output is available; nothing can be played</translation>
    </message>
    <message>
        <source>声音服务器已断开：音乐停在断开的地方，服务器一回来就接着播放</source>
        <translation>The sound server went away: the music stopped where it was and goes on as soon as the server is back</translation>
    </message>
    <message>
        <source>声音输出已恢复：音乐在“%1”上从停下的地方淡入接着播放</source>
        <translation>Sound output is back: the music fades in on &quot;%1&quot; from where it stopped</translation>
    </message>
    <message>
        <source>声音输出已恢复（“%1”），但音乐停了超过 %2 秒：它暂停在停下的地方，按空格键或播放按钮接着播放</source>
        <translation>Sound output is back (&quot;%1&quot;), but the music was stopped for more than %2 seconds: it is paused where it stopped; press Space or Play to go on</translation>
    </message>
    <message>
        <source>声音输出“%1”已断开，只剩下试听输出“%2”：音乐不在试听输出上播放，停在断开的地方。请右键单击状态栏选择声音输出</source>
        <translation>The sound output &quot;%1&quot; went away and only the pre-listen output &quot;%2&quot; is left: the music does not play on the pre-listen output and stopped where it was. Right-click the status bar to choose a sound output</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>声音输出“%1”已恢复：这首歌在“%2”上播完，下一首起回到“%1”</source>
        <translation>The sound output &quot;%1&quot; is back: this song finishes on &quot;%2&quot;, the next one plays on &quot;%1&quot;</translation>
    </message>
    <message>
        <source>声音输出“%1”已断开，音乐在“%2”上接着播放（系统默认输出是试听输出）</source>
        <translation>The sound output &quot;%1&quot; went away; the music goes on on &quot;%2&quot; (the system default output is the pre-listen output)</translation>
    </message>
    <message>
        <source>系统默认输出是试听输出，音乐改在“%1”上播放</source>
        <translation>The system default output is the pre-listen output; the music plays on &quot;%1&quot; instead</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>环节</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>正在播放。打开另一个节目会停止播放，要停止吗？</source>
        <translation>Music is playing. Opening another show stops it. Stop the music?</translation>
    </message>
    <message>
        <source>停止并打开</source>
        <translation>Stop and Open</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>继续播放</source>
        <translation>Keep Playing</translation>
    </message>
    <message>
        <source>专用播放器</source>
        <translation>Show Player</translation>
    </message>
    <message>
        <source>音乐频谱</source>
        <translation>Spectrum</translation>
    </message>
    <message>
        <source>进入编辑器</source>
        <translation>Edit Show</translation>
    </message>
    <message>
        <source>打开ovx文件</source>
        <translation>Open Show</translation>
    </message>
    <message>
        <source>清除格式</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>播放进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>播放提示</source>
        <translation>Cue</translation>
    </message>
    <message>
        <source>歌曲名称</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>节目文件已被别的程序替换，替换后的文件无法打开（%1）</source>
        <translation>Another program replaced the show file, and the new file cannot be opened (%1)</translation>
    </message>
    <message>
        <source>节目文件已被删除或移走</source>
        <translation>The show file was deleted or moved</translation>
    </message>
    <message>
        <source>节目文件是只读的</source>
        <translation>The show file is read-only</translation>
    </message>
    <message>
        <source>写入节目文件失败（%1）</source>
        <translation>Writing to the show file failed (%1)</translation>
    </message>
    <message>
        <source>%1，本次播放中的改动不能保存到节目文件。
改动在关闭这个节目之前照常有效。</source>
        <translation>%1, so changes made while playing cannot be saved to the show file.
They still apply until you close this show.</translation>
    </message>
    <message>
        <source>ovx文件|*.ovx</source>
        <translation>Shows|*.ovx</translation>
    </message>
    <message>
        <source>环节名称：</source>
        <translation>Segment: </translation>
    </message>
    <message>
        <source>
播放提示：</source>
        <translation>
Cue: </translation>
    </message>
    <message>
        <source>
文件位置：</source>
        <translation>
File: </translation>
    </message>
    <message>
        <source>
时长：</source>
        <translation>
Length: </translation>
    </message>
    <message>
        <source>
循环：</source>
        <translation>
Loops: </translation>
    </message>
    <message>
        <source>次
起点：</source>
        <translation>
Start: </translation>
    </message>
    <message>
        <source>
终点：</source>
        <translation>
End: </translation>
    </message>
    <message>
        <source>
淡入时间：</source>
        <translation>
Fade in: </translation>
    </message>
    <message>
        <source> 毫秒
淡出时间：</source>
        <translation> ms
Fade out: </translation>
    </message>
    <message>
        <source> 毫秒
主持音量：</source>
        <translation> ms
Host volume: </translation>
    </message>
    <message>
        <source>
歌曲音量：</source>
        <translation>
Song volume: </translation>
    </message>
    <message>
        <source>当前文件不存在，请检查播放列表。</source>
        <translation>The song file does not exist. Please check the show.</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>无法播放这首歌曲：%1。
%2</source>
        <translation>This song cannot be played: %1.
%2</translation>
    </message>
</context>
<context>
    <name>Prelisten</name>
    <message>
        <source>试听选中行</source>
        <translation>Pre-listen to Row</translation>
    </message>
    <message>
        <source>停止试听</source>
        <translation>Stop Pre-listen</translation>
    </message>
    <message>
        <source>试听音量</source>
        <translation>Pre-listen volume</translation>
    </message>
    <message>
        <source>没有选择试听输出，不能试听：右键单击状态栏，在“声音输出”菜单的“试听输出”中选择耳机所在的输出</source>
        <translation>No pre-listen output is chosen: right-click the status bar and pick your headphones under &quot;Sound Output&quot; &gt; &quot;Pre-listen Output&quot;</translation>
    </message>
    <message>
        <source>第%1行的歌曲文件不存在，不能试听</source>
        <translation>The song of row %1 does not exist; nothing to pre-listen to</translation>
    </message>
    <message>
        <source>试听第%1行：%2（按 P 停止）</source>
        <translation>Pre-listening to row %1: %2 (P stops)</translation>
    </message>
    <message>
        <source>试听已停止</source>
        <translation>Pre-listen stopped</translation>
    </message>
    <message>
        <source>找不到试听输出“%1”，没有试听（试听不会改用系统默认输出，以免现场听到）</source>
        <translation>The pre-listen output &quot;%1&quot; is not there; nothing plays (pre-listen never falls back to the default output, so the room cannot hear it)</translation>
    </message>
    <message>
        <source>试听输出“%1”已断开，试听已停止；正在播放的歌曲不受影响</source>
        <translation>The pre-listen output &quot;%1&quot; went away and pre-listen stopped; the music playing goes on</translation>
    </message>
    <message>
        <source>试听输出“%1”已恢复</source>
        <translation>The pre-listen output &quot;%1&quot; is back</translation>
    </message>
</context>
<context>
    <name>Prompts</name>
    <message>
        <source>无法打开节目文件：%1
%2</source>
        <translation>The show file cannot be opened: %1
%2</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
</context>
<context>
    <name>RowEditor</name>
    <message>
        <source>文件</source>
        <translation> files</translation>
    </message>
    <message>
        <source>当前环节： 第</source>
        <translation>Row no.</translation>
    </message>
    <message>
        <source>环节，名称:</source>
        <translation>Segment:</translation>
    </message>
    <message>
        <source>当前歌曲：</source>
        <translation>Song:</translation>
    </message>
    <message>
        <source>播放提示：</source>
        <translation>Cue:</translation>
    </message>
    <message>
        <source>播放次数：</source>
        <translation>Plays:</translation>
    </message>
    <message>
        <source>总 长 度：</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>起    点：</source>
        <translation>Start:</translation>
    </message>
    <message>
        <source>终    点：</source>
        <translation>End:</translation>
    </message>
    <message>
        <source>淡入时间：</source>
        <translation>Fade in:</translation>
    </message>
    <message>
        <source>淡出时间：</source>
        <translation>Fade out:</translation>
    </message>
    <message>
        <source>歌曲音量：</source>
        <translation>Song vol.:</translation>
    </message>
    <message>
        <source>主持音量：</source>
        <translation>Host vol.:</translation>
    </message>
    <message>
        <source>应用到当前</source>
        <translation>Apply to Row</translation>
    </message>
    <message>
        <source>应用到全部</source>
        <translation>Apply to All</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SegmentCatalogue</name>
    <message>
        <source>无法写入新的环节文件。</source>
        <translation>The new segment file could not be written.</translation>
    </message>
    <message>
        <source>无法清空环节表。</source>
        <translation>The segment table could not be emptied.</translation>
    </message>
    <message>
        <source>第 %1 个环节无法写入。</source>
        <translation>Segment %1 could not be written.</translation>
    </message>
</context>
<context>
    <name>SongProbe</name>
    <message>
        <source>文件不存在</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <source>它不是普通文件</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>没有读取它的权限</source>
        <translation>you have no permission to read it</translation>
    </message>
    <message>
        <source>文件已损坏，或不是能播放的音频</source>
        <translation>the file is damaged or not playable audio</translation>
    </message>
    <message>
        <source>文件在 %1 秒内没有打开（磁盘或网络没有响应）</source>
        <translation>the file did not open within %1 seconds (the disk or network did not answer)</translation>
    </message>
    <message>
        <source>系统资源不足</source>
        <translation>the system is out of resources</translation>
    </message>
</context>
<context>
    <name>Storage</name>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>指定文件未找到</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>无效的路径</source>
        <translation>Invalid path</translation>
    </message>
    <message>
        <source>打开文件过多</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>指定文件不能被访问</source>
        <translation>The file cannot be accessed</translation>
    </message>
    <message>
        <source>文件指针定位失败</source>
        <translation>Seek in the file failed</translation>
    </message>
    <message>
        <source>访问文件时产生共享冲突</source>
        <translation>Sharing violation while accessing the file</translation>
    </message>
    <message>
        <source>加锁文件失败</source>
        <translation>The file could not be locked</translation>
    </message>
    <message>
        <source>磁盘空间不够</source>
        <translation>Not enough disk space</translation>
    </message>
    <message>
        <source>打开指定数据库失败</source>
        <translation>The table file could not be opened</translation>
    </message>
    <message>
        <source>指定文件不是数据库文件</source>
        <translation>The file is not a table file</translation>
    </message>
    <message>
        <source>指定数据库文件版本太高，无法读入，请升级系统软件</source>
        <translation>The table file is of a newer version and cannot be read; please update the program</translation>
    </message>
    <message>
        <source>无效的别名。别名首字符必须为全半角字母或汉字，其他字符必须为全半角字母、全半角数字或汉字</source>
        <translation>Invalid alias: it must begin with a letter or a Chinese character, followed by letters, digits or Chinese characters</translation>
    </message>
    <message>
        <source>指定数据库已经被打开</source>
        <translation>The table file is already open</translation>
    </message>
    <message>
        <source>读指定字段失败</source>
        <translation>The field could not be read</translation>
    </message>
    <message>
        <source>写指定字段失败</source>
        <translation>The field could not be written</translation>
    </message>
    <message>
        <source>数据库文件尺寸错误</source>
        <translation>The table file has a wrong size</translation>
    </message>
    <message>
        <source>现行记录不存在</source>
        <translation>There is no current record</translation>
    </message>
    <message>
        <source>指定字段不存在</source>
        <translation>No such field</translation>
    </message>
    <message>
        <source>写记录失败</source>
        <translation>The record could not be written</translation>
    </message>
    <message>
        <source>取数据库记录数失败</source>
        <translation>The record count could not be read</translation>
    </message>
    <message>
        <source>未打开指定数据库</source>
        <translation>The table file is not open</translation>
    </message>
    <message>
        <source>未设置当前数据库</source>
        <translation>No current table is set</translation>
    </message>
    <message>
        <source>所提供数据的类型与字段类型不匹配</source>
        <translation>The data does not match the type of the field</translation>
    </message>
    <message>
        <source>未提供数据库访问密码或提供了错误的密码</source>
        <translation>The table file password is missing or wrong</translation>
    </message>
    <message>
        <source>%1 在只读的磁盘上，不能写入。</source>
        <translation>%1 is on a read-only disk and cannot be written.</translation>
    </message>
    <message>
        <source>%1 是只读文件（你没有写入它的权限），不能写入。</source>
        <translation>%1 is read-only (you have no permission to write it) and cannot be written.</translation>
    </message>
    <message>
        <source>你没有在文件夹 %1 中写入的权限。</source>
        <translation>You have no permission to write in the folder %1.</translation>
    </message>
    <message>
        <source>%1（%2 所在的磁盘已满）</source>
        <translation>%1 (the disk of %2 is full)</translation>
    </message>
    <message>
        <source>%1 不是节目文件。</source>
        <translation>%1 is not a show file.</translation>
    </message>
    <message>
        <source>第 %1 行无法读出：%2</source>
        <translation>Row %1 could not be read: %2</translation>
    </message>
    <message>
        <source>第 %1 行无法写入：%2</source>
        <translation>Row %1 could not be written: %2</translation>
    </message>
    <message>
        <source>文件 %1 已损坏，打开时已修复：它的表头记有 %2 条记录，修复后保留 %3 条（文件由 %4 字节变为 %5 字节）。
修复前的文件已保存为：%6</source>
        <translation>The file %1 was damaged and was repaired on opening: its header named %2 records, %3 are kept (the file went from %4 bytes to %5 bytes).
The file as it was before the repair is saved as: %6</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>无法建立环节文件：</source>
        <translation>The segment file could not be made: </translation>
    </message>
    <message>
        <source>无法读取环节文件：</source>
        <translation>The segment file could not be read: </translation>
    </message>
    <message>
        <source>
它也无法改名保留（%1），所以没有建立新的环节文件。</source>
        <translation>
It could not be kept under another name either (%1), so no new segment file was made.</translation>
    </message>
    <message>
        <source>
无法建立新的环节文件：</source>
        <translation>
The new segment file could not be made: </translation>
    </message>
    <message>
        <source>这是一个文件夹，不是节目文件。</source>
        <translation>This is a folder, not a show file.</translation>
    </message>
    <message>
        <source>文件是空的，不是节目文件。</source>
        <translation>The file is empty, not a show file.</translation>
    </message>
    <message>
        <source>%1：这个文件不存在。</source>
        <translation>%1: the file does not exist.</translation>
    </message>
    <message>
        <source>这个文件不是节目文件：它缺少节目的字段。</source>
        <translation>This file is not a show file: it lacks the fields of a show.</translation>
    </message>
    <message>
        <source>无法在 %1 写入新文件：%2</source>
        <translation>A new file could not be written in %1: %2</translation>
    </message>
    <message>
        <source>无法打开新写的文件：</source>
        <translation>The file just written could not be opened: </translation>
    </message>
    <message>
        <source>无法把文件写到磁盘：</source>
        <translation>The file could not be written to the disk: </translation>
    </message>
    <message>
        <source>无法在 %1 写入节目模板：%2</source>
        <translation>The show template could not be written in %1: %2</translation>
    </message>
    <message>
        <source>无法把 %1 复制到 %2：%3</source>
        <translation>%1 could not be copied to %2: %3</translation>
    </message>
    <message>
        <source>无法替换 %1：%2</source>
        <translation>%1 could not be replaced: %2</translation>
    </message>
    <message>
        <source>%1 正被使用。</source>
        <translation>%1 is in use.</translation>
    </message>
    <message>
        <source>%1 在写入期间被别的程序改动了。</source>
        <translation>Another program changed %1 while it was being written.</translation>
    </message>
</context>
<context>
    <name>TableRepair</name>
    <message>
        <source>文件所在的位置是只读的</source>
        <translation>the place of the file is read-only</translation>
    </message>
    <message>
        <source>磁盘空间不够，无法保存修复前的副本</source>
        <translation>there is not enough disk space for a copy of the file as it was</translation>
    </message>
    <message>
        <source>无法保存修复前的副本（%1）</source>
        <translation>a copy of the file as it was could not be saved (%1)</translation>
    </message>
    <message>
        <source>节目文件 %1 已损坏：它的表头记有 %2 条记录，文件里完整的只有 %3 条。
%4，这里无法修复它，所以只读打开了完整的 %3 条记录，对它的改动不能保存到这个文件。
把它复制到可以写入的位置再打开，就会修复。</source>
        <translation>The show file %1 is damaged: its header names %2 records, but only %3 are whole.
Because %4, it cannot be repaired where it is, so its %3 whole records were opened read-only and changes cannot be saved to this file.
Copy it to a place you can write to and open it there to repair it.</translation>
    </message>
</context>
<context>
    <name>ovax::check</name>
    <message>
        <source>正常</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>注意</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>目标响度 %1 LUFS</source>
        <translation>Target loudness %1 LUFS</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>环节</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>歌曲</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>按音量</source>
        <translation>At vol.</translation>
    </message>
    <message>
        <source>建议音量</source>
        <translation>Suggested</translation>
    </message>
    <message>
        <source>找不到歌曲文件。</source>
        <translation>The song file is not there.</translation>
    </message>
    <message>
        <source>歌曲位置不是普通文件。</source>
        <translation>The song is not a regular file.</translation>
    </message>
    <message>
        <source>歌曲文件不能读取。</source>
        <translation>The song file cannot be read.</translation>
    </message>
    <message>
        <source>歌曲文件在 %1 秒内没有打开（磁盘或网络没有响应）。</source>
        <translation>The song file did not open within %1 seconds (the disk or network did not answer).</translation>
    </message>
    <message>
        <source>系统资源不足，歌曲没有检查。</source>
        <translation>The system is out of resources; the song was not checked.</translation>
    </message>
    <message>
        <source>歌曲不能解码，不是能播放的音频文件。</source>
        <translation>The song cannot be decoded; it is not a playable audio file.</translation>
    </message>
    <message>
        <source>起点 %1 在歌曲的结尾（%2）之后。</source>
        <translation>The start %1 is past the end of the song (%2).</translation>
    </message>
    <message>
        <source>终点 %1 在歌曲的结尾（%2）之后。</source>
        <translation>The end %1 is past the end of the song (%2).</translation>
    </message>
    <message>
        <source>终点 %1 不在起点 %2 之后。</source>
        <translation>The end %1 is not after the start %2.</translation>
    </message>
    <message>
        <source>歌曲文件不完整（被截断）：在 %1 就结束了，文件头写的是 %2。</source>
        <translation>The song file is cut off: it ends at %1, though its header says %2.</translation>
    </message>
    <message>
        <source>解码错误 %1 处，第一处在 %2。</source>
        <translation>%1 decode errors, the first at %2.</translation>
    </message>
    <message>
        <source>在 %1 处有满幅的噪声，文件可能已损坏。</source>
        <translation>Full-scale noise at %1; the file may be damaged.</translation>
    </message>
    <message>
        <source>歌曲长 %1，与记录的时长 %2 不符。</source>
        <translation>The song is %1 long, not the %2 the show has.</translation>
    </message>
    <message>
        <source>淡入和淡出共 %1 毫秒，比播放的部分（%2）长。</source>
        <translation>Fade in and fade out add up to %1 ms, longer than the part that plays (%2).</translation>
    </message>
    <message>
        <source>音量 100% 也比目标（%1 LUFS）低 %2 LU。</source>
        <translation>Even at 100% volume it is %2 LU below the target (%1 LUFS).</translation>
    </message>
    <message>
        <source>响度无法测量（播放的部分太短或没有声音）。</source>
        <translation>The loudness cannot be measured (the part that plays is too short or silent).</translation>
    </message>
</context>
<context>
    <name>ovax::check::ShowCheckDialog</name>
    <message>
        <source>检查节目</source>
        <translation>Check Show</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>环节</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>歌曲</source>
        <translation>Song</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>长度</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>按歌曲音量</source>
        <translation>At song volume</translation>
    </message>
    <message>
        <source>建议音量</source>
        <translation>Suggested</translation>
    </message>
    <message>
        <source>最差的排在前面</source>
        <translation>Worst first</translation>
    </message>
    <message>
        <source>采用建议音量</source>
        <translation>Use Suggested Volumes</translation>
    </message>
    <message>
        <source>把建议音量写进表格的歌曲音量：所选的行，没有选行时全部的行</source>
        <translation>Write the suggested volumes into the song volumes of the grid: the selected rows, or all rows when none is selected</translation>
    </message>
    <message>
        <source>导出…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>正在检查 %1 行…</source>
        <translation>Checking %1 rows…</translation>
    </message>
    <message>
        <source>已检查第 %1 行：%2（%3 / %4）</source>
        <translation>Checked row %1: %2 (%3 / %4)</translation>
    </message>
    <message>
        <source>检查已取消：检查了 %1 行，共 %2 行。</source>
        <translation>Check cancelled: %1 of %2 rows checked.</translation>
    </message>
    <message>
        <source>检查完毕：%1 行在演出时不能播放。</source>
        <translation>Check done: %1 rows will not play during the show.</translation>
    </message>
    <message>
        <source>检查完毕：每一行都能播放。</source>
        <translation>Check done: every row will play.</translation>
    </message>
    <message>
        <source>导出检查结果</source>
        <translation>Export Check Results</translation>
    </message>
    <message>
        <source>文本文件 (*.txt)</source>
        <translation>Text files (*.txt)</translation>
    </message>
    <message>
        <source>检查结果没有导出：%1</source>
        <translation>The check results were not exported: %1</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>ovax::editor::EditorWindow</name>
    <message>
        <source>上移一行</source>
        <translation>Move Row Up</translation>
    </message>
    <message>
        <source>下移一行</source>
        <translation>Move Row Down</translation>
    </message>
    <message>
        <source>节目单</source>
        <translation>Show rows</translation>
    </message>
    <message>
        <source>检查节目…</source>
        <translation>Check Show…</translation>
    </message>
    <message>
        <source>音频文件 (%1)</source>
        <translation>Audio files (%1)</translation>
    </message>
    <message>
        <source>添加歌曲…</source>
        <translation>Add Songs…</translation>
    </message>
    <message>
        <source>选择歌曲或文件夹，像拖入编辑器一样导入（%1）</source>
        <translation>Choose songs or folders and add them as if dropped on the editor (%1)</translation>
    </message>
    <message>
        <source>添加歌曲</source>
        <translation>Add Songs</translation>
    </message>
    <message>
        <source>导出音频…</source>
        <translation>Export Audio…</translation>
    </message>
    <message>
        <source>导出音频：选择文件夹和格式（每行一个文件）</source>
        <translation>Export audio: choose a folder and a format (one file per row)</translation>
    </message>
    <message>
        <source>FLAC (*.flac);;WAV (*.wav);;MP3 (*.mp3);;Ogg Vorbis (*.ogg)</source>
        <translation>FLAC (*.flac);;WAV (*.wav);;MP3 (*.mp3);;Ogg Vorbis (*.ogg)</translation>
    </message>
    <message>
        <source>正在导出音频…</source>
        <translation>Exporting audio…</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>导出音频</source>
        <translation>Export Audio</translation>
    </message>
    <message>
        <source>已导出 %1 行到 %2。</source>
        <translation>Exported %1 rows to %2.</translation>
    </message>
    <message>
        <source>
未导出的行（歌曲缺失或无法解码）：%1</source>
        <translation>
Rows not exported (song missing or cannot be decoded): %1</translation>
    </message>
    <message>
        <source>信息</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>ovax::editor::RowEditorDialog</name>
    <message>
        <source>环节名称</source>
        <translation>Segment</translation>
    </message>
    <message>
        <source>选择音频文件</source>
        <translation>Choose audio file</translation>
    </message>
    <message>
        <source>播放提示</source>
        <translation>Cue</translation>
    </message>
    <message>
        <source>播放次数</source>
        <translation>Plays</translation>
    </message>
    <message>
        <source>起点</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>终点</source>
        <translation>End</translation>
    </message>
    <message>
        <source>取当前位置为起点</source>
        <translation>Take position as start</translation>
    </message>
    <message>
        <source>取当前位置为终点</source>
        <translation>Take position as end</translation>
    </message>
    <message>
        <source>淡入时间（毫秒）</source>
        <translation>Fade in (ms)</translation>
    </message>
    <message>
        <source>淡出时间（毫秒）</source>
        <translation>Fade out (ms)</translation>
    </message>
    <message>
        <source>歌曲音量（%）</source>
        <translation>Song volume (%)</translation>
    </message>
    <message>
        <source>主持音量（%）</source>
        <translation>Host volume (%)</translation>
    </message>
</context>
<context>
    <name>ovax::editor::SegmentCatalogueDialog</name>
    <message>
        <source>新环节</source>
        <translation>New segment</translation>
    </message>
</context>
<context>
    <name>ovax::editor::WaveformView</name>
    <message>
        <source>拖动起点和终点标记可改起点和终点；单击试听该处；Ctrl+滚轮缩放，滚轮平移，双击显示整首歌曲。</source>
        <translation>Drag the start and end marks to move them; click to pre-listen there; Ctrl+wheel zooms, the wheel scrolls, a double-click shows the whole song.</translation>
    </message>
    <message>
        <source>这一行没有歌曲。</source>
        <translation>This row has no song.</translation>
    </message>
    <message>
        <source>这首歌曲无法解码，没有波形。</source>
        <translation>This song cannot be decoded; there is no waveform.</translation>
    </message>
    <message>
        <source>这首歌曲打不开：它所在的磁盘没有回答。</source>
        <translation>This song cannot be opened: its disk did not answer.</translation>
    </message>
    <message>
        <source>正在读取波形……</source>
        <translation>Reading the waveform…</translation>
    </message>
</context>
<context>
    <name>ovax::general</name>
    <message>
        <source>播放列表的改动未能在退出时保存，下次启动时不会出现：</source>
        <translation>The changes to the playlist could not be saved on quitting and will not be there next time:</translation>
    </message>
</context>
<context>
    <name>ovax::general::GeneralPlayer</name>
    <message>
        <source>播放列表</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>播放模式</source>
        <translation>Play mode</translation>
    </message>
    <message>
        <source>保存播放列表</source>
        <translation>Save playlist</translation>
    </message>
    <message>
        <source>上移一行</source>
        <translation>Move Row Up</translation>
    </message>
    <message>
        <source>下移一行</source>
        <translation>Move Row Down</translation>
    </message>
</context>
<context>
    <name>ovax::general::MediaTransportBar</name>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>播放进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>播放位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>音量</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
</context>
<context>
    <name>ovax::player::InfoGroup</name>
    <message>
        <source>循环次数</source>
        <translation>Loop count</translation>
    </message>
    <message>
        <source>淡入时间（毫秒）</source>
        <translation>Fade in (ms)</translation>
    </message>
    <message>
        <source>淡出时间（毫秒）</source>
        <translation>Fade out (ms)</translation>
    </message>
    <message>
        <source>歌曲音量（%）</source>
        <translation>Song volume (%)</translation>
    </message>
    <message>
        <source>主持音量（%）</source>
        <translation>Host volume (%)</translation>
    </message>
</context>
<context>
    <name>ovax::player::PlayerPanel</name>
    <message>
        <source>节目单</source>
        <translation>Show rows</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>清除播放背景色</source>
        <translation>Clear the played colour</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>主持模式</source>
        <translation>Host mode</translation>
    </message>
    <message>
        <source>退出主持模式</source>
        <translation>Leave host mode</translation>
    </message>
</context>
<context>
    <name>ovax::player::ShowCheckAction</name>
    <message>
        <source>检查节目…</source>
        <translation>Check Show…</translation>
    </message>
</context>
<context>
    <name>ovax::shell::MainWindow</name>
    <message>
        <source>播放器</source>
        <translation>Players</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>打开ovx文件</source>
        <translation>Open Show</translation>
    </message>
    <message>
        <source>进入编辑器</source>
        <translation>Edit Show</translation>
    </message>
</context>
<context>
    <name>ovax::shell::OutputMenu</name>
    <message>
        <source>界面语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>下次启动时改用%1界面。</source>
        <translation>The program will be in %1 from its next start.</translation>
    </message>
</context>
<context>
    <name>ovx</name>
    <message>
        <source>%1 中的节目和歌曲都已写入磁盘。</source>
        <translation>The show and songs in %1 are all on the disk.</translation>
    </message>
    <message>
        <source>%1 中的音频文件都已写入磁盘。</source>
        <translation>The audio files in %1 are all on the disk.</translation>
    </message>
</context>
</TS>
