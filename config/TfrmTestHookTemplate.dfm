object frmTestHookTemplate: TfrmTestHookTemplate
  Left = 245
  Top = 110
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Customize path settings'
  ClientHeight = 389
  ClientWidth = 423
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = True
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object lbCredit: TLabel
    Left = 0
    Top = 0
    Width = 423
    Height = 17
    Align = alTop
    Alignment = taCenter
    AutoSize = False
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -9
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    Layout = tlCenter
    ParentFont = False
  end
  object PageControl1: TPageControl
    Left = 7
    Top = 20
    Width = 410
    Height = 317
    ActivePage = tsPathlark2
    TabOrder = 0
    TabStop = False
    object tsPathlark2: TTabSheet
      Caption = 'Pathlark 4.1'
      ParentShowHint = False
      ShowHint = True
      object bmpEmptyTrash: TImage
        Left = 352
        Top = 4
        Width = 32
        Height = 16
        Picture.Data = {
          07544269746D617076010000424D760100000000000076000000280000002000
          0000100000000100040000000000000100000000000000000000100000000000
          0000000000000000800000800000008080008000000080008000808000008080
          8000C0C0C0000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFF
          FF00333333333333333333333333333333333333000000003333333300000000
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333000000000033333300000000003333333330000333333333333000033
          3333333333333333333333333333333333333333333333333333333333333333
          3333}
        Visible = False
      end
      object bmpFullTrash: TImage
        Left = 352
        Top = 24
        Width = 32
        Height = 16
        Picture.Data = {
          07544269746D617076010000424D760100000000000076000000280000002000
          0000100000000100040000000000000100000000000000000000100000000000
          0000000000000000800000800000008080008000000080008000808000008080
          8000C0C0C0000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFF
          FF00333333333333333333333333333333333333000000003333333300000000
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          3333333308888880333333330777777033333333088888803333333307777770
          33333330000000000333333000000000033333333FFFFFF33333333337777773
          333333333FFFFFF33333333337777773333333333FFFFFF33333333337777773
          3333}
        Visible = False
      end
      object Panel1: TPanel
        Left = 0
        Top = 176
        Width = 402
        Height = 113
        Align = alBottom
        BevelOuter = bvNone
        TabOrder = 0
        object btInsert: TSpeedButton
          Left = 3
          Top = 6
          Width = 25
          Height = 25
          Hint = 
            'Add folder to path.'#13#10' '#13#10'Only folders where DirectoryExists() re' +
            'turns true'#13#10'will be added.'
          Flat = True
          Glyph.Data = {
            76010000424D7601000000000000760000002800000020000000100000000100
            0400000000000001000000000000000000001000000000000000000000000000
            8000008000000080800080000000800080008080000080808000C0C0C0000000
            FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
            3333333333333333333333333333333333333333333333333333333333333333
            3333333333333333333333333332233333333333333773333333333333322333
            3333333333377333333333333332233333333333333773333333333333322333
            3333333333377333333333322222222223333337777777777333333222222222
            2333333777777777733333333332233333333333333773333333333333322333
            3333333333377333333333333332233333333333333773333333333333322333
            3333333333377333333333333333333333333333333333333333333333333333
            3333333333333333333333333333333333333333333333333333}
          NumGlyphs = 2
          OnClick = btInsertClick
        end
        object btBrowse: TSpeedButton
          Left = 338
          Top = 6
          Width = 25
          Height = 25
          Hint = 'Browse for a folder...'
          Flat = True
          Glyph.Data = {
            76010000424D7601000000000000760000002800000020000000100000000100
            0400000000000001000000000000000000001000000000000000000000000000
            8000008000000080800080000000800080008080000080808000C0C0C0000000
            FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
            3333333333333333333333333333333333333333333333333333300000000000
            0003377777777777777330BBBBBBBBBBBB03377777777777777330BBBBBBBBBB
            BB03377777777777777330BBBBBBBBBBBB03377777777777777330BBBBBBBBBB
            BB03377777777777777330BBBBBBBBBBBB03377777777777777330BBBBBBBBBB
            BB03377777777777777330BBBBBBBBBBBB03377777777777777330BBBBBBBBBB
            BB03377777777777777330000000000000033777777777777773300000033333
            3333377777733333333333333333333333333333333333333333333333333333
            3333333333333333333333333333333333333333333333333333}
          NumGlyphs = 2
          OnClick = btBrowseClick
        end
        object Label3: TLabel
          Left = 7
          Top = 39
          Width = 56
          Height = 13
          Caption = 'E&xtensions:'
        end
        object Label1: TLabel
          Left = 7
          Top = 67
          Width = 75
          Height = 13
          Hint = 'Double-click this label to re-assign Ctrl-Shift-Enter'
          Caption = 'Action hot&key:'
          FocusControl = HotKey
          OnDblClick = Label1DblClick
        end
        object DirEdit: TEdit
          Left = 33
          Top = 7
          Width = 296
          Height = 21
          Hint = 
            'Enter a folder name to be added to the search path.'#13#10' '#13#10'Click on' +
            ' the "+" button or drop item onto list to add path.'#13#10'Click "Folders"' +
            ' button to browse for a folder.'
          TabOrder = 0
        end
        object eExt: TEdit
          Left = 100
          Top = 36
          Width = 229
          Height = 21
          Hint = 
            'Choose the extensions which the Pathlark'#13#10'should check when searchi' +
            'ng for a file.'#13#10' '#13#10'Delimit each extension with a semicolon, e.g.'#13#10 +
            '         .DOC;.TXT;.HTML'#13#10' '#13#10'Do NOT forget the leading dot.'
          TabOrder = 1
        end
        object HotKey: THotKey
          Left = 100
          Top = 64
          Width = 165
          Height = 22
          Hint = 
            'Select the shortcut for the loader.'#13#10' '#13#10'Note that only a few shor' +
            'tcuts are available'#13#10'as the IDE consumes quite a number of them.'#13#10 +
            ' '#13#10'Double-click the preceding label to re-assign '#13#10'Ctrl-Shift-Ent' +
            'er as a hotkey (THotkey limitation).'
          HotKey = 24589
          InvalidKeys = [hcNone, hcShift]
          Modifiers = [hkShift, hkCtrl]
          TabOrder = 3
        end
        object chkAutoLoad: TCheckBox
          Left = 288
          Top = 66
          Width = 121
          Height = 17
          Hint = 
            'Automatically load the file on hotkey action or just open the loade' +
            'r dialog?'
          Caption = '&AutoLoad'
          TabOrder = 2
        end
        object chkInEnviron: TCheckBox
          Left = 7
          Top = 93
          Width = 210
          Height = 17
          Hint = 
            'Check this box if you want to have the Pathlark'#13#10'Expert included in' +
            ' the your IDE'#39's Environment'#13#10'settings dialog.'
          Caption = '...via "Environment Options"'
          Checked = True
          State = cbChecked
          TabOrder = 4
          OnClick = cbShowWhere
        end
        object chkInMenu: TCheckBox
          Left = 224
          Top = 93
          Width = 177
          Height = 17
          Hint = 
            'Check this box to show a menu item for the'#13#10'Pathlark configuration ' +
            'dialog'
          Caption = '...via menu item'
          Checked = True
          State = cbChecked
          TabOrder = 5
          OnClick = cbShowWhere
        end
      end
      object Panel2: TPanel
        Left = 0
        Top = 0
        Width = 402
        Height = 176
        Align = alClient
        BevelOuter = bvNone
        TabOrder = 1
        object Panel3: TPanel
          Left = 367
          Top = 0
          Width = 35
          Height = 176
          Align = alRight
          BevelOuter = bvNone
          TabOrder = 0
          object btUp: TSpeedButton
            Left = 6
            Top = 25
            Width = 25
            Height = 25
            Hint = 'Move highlighted folder up in path'
            Flat = True
            Glyph.Data = {
              76010000424D7601000000000000760000002800000020000000100000000100
              0400000000000001000000000000000000001000000000000000000000000000
              8000008000000080800080000000800080008080000080808000C0C0C0000000
              FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
              3333333333333333333333333333333333333333333333333333333333444433
              3333333333777733333333333344443333333333337777333333333333444433
              3333333333777733333333333344443333333333337777333333333333444433
              3333333333777733333333444444444444333377777777777733333444444444
              4333333777777777733333334444444433333333777777773333333334444443
              3333333337777773333333333344443333333333337777333333333333344333
              3333333333377333333333333333333333333333333333333333333333333333
              3333333333333333333333333333333333333333333333333333}
            NumGlyphs = 2
            OnClick = btUpClick
          end
          object btDown: TSpeedButton
            Left = 6
            Top = 93
            Width = 25
            Height = 25
            Hint = 'Move highlighted folder down in path'
            Flat = True
            Glyph.Data = {
              76010000424D7601000000000000760000002800000020000000100000000100
              0400000000000001000000000000000000001000000000000000000000000000
              8000008000000080800080000000800080008080000080808000C0C0C0000000
              FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
              3333333333333333333333333333333333333333333333333333333333333333
              3333333333333333333333333334433333333333333773333333333333444433
              3333333333777733333333333444444333333333377777733333333344444444
              3333333377777777333333344444444443333337777777777333334444444444
              4433337777777777773333333344443333333333337777333333333333444433
              3333333333777733333333333344443333333333337777333333333333444433
              3333333333777733333333333344443333333333337777333333333333333333
              3333333333333333333333333333333333333333333333333333}
            NumGlyphs = 2
            OnClick = btDownClick
          end
          object Bevel1: TBevel
            Left = 5
            Top = 127
            Width = 26
            Height = 14
            Shape = bsTopLine
          end
          object btPackages: TSpeedButton
            Left = 6
            Top = 140
            Width = 25
            Height = 25
            Hint = 'Add "Known Package" paths to library path'
            Flat = True
            Glyph.Data = {
              76010000424D7601000000000000760000002800000020000000100000000100
              0400000000000001000000000000000000001000000000000000000000000000
              8000008000000080800080000000800080008080000080808000C0C0C0000000
              FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
              3333333333333333333333333333333333333333333333333333333333333333
              3333333333333333333333399999F999933333377777F777733333399999F999
              933333377777F777733333399999F999933333377777F777733333399999F999
              933333377777F777733333399999F999933333377777F777733333399999F999
              933333377777F777733333399999F999933333377777F777733333399999F999
              933333377777F777733333300000F000033333388888F8888333333333333333
              3333333333333333333333333333333333333333333333333333333333333333
              3333333333333333333333333333333333333333333333333333}
            NumGlyphs = 2
            OnClick = btPackagesClick
          end
          object btDelete: TBitBtn
            Left = 6
            Top = 59
            Width = 25
            Height = 25
            Hint = 'Delete highlighted folder from path'
            TabOrder = 0
            TabStop = False
            OnClick = btDeleteClick
          end
        end
        object pcList: TPageControl
          Left = 0
          Top = 0
          Width = 367
          Height = 176
          ActivePage = CustomSheet
          Align = alClient
          TabOrder = 1
          OnChange = pcListChange
          object DelphiSheet: TTabSheet
            Caption = 'Library path'
            object Panel5: TPanel
              Left = 0
              Top = 131
              Width = 359
              Height = 17
              Align = alBottom
              BevelOuter = bvNone
              Caption = 'Uncheck item to temporarily exclude from path'
              TabOrder = 1
            end
            object pDelphi: TPanel
              Left = 0
              Top = 0
              Width = 359
              Height = 131
              Align = alClient
              BevelOuter = bvNone
              TabOrder = 0
              OnResize = pDelphiResize
              object DelphiList: TCheckListBox
                Left = 12
                Top = 4
                Width = 343
                Height = 123
                Hint = 
                  'The compiler and linker will scan the directories in this '#13#10'pat' +
                  'h to find files needed for successful compilation or '#13#10'linking o' +
                  'f the current project.'#13#10' '#13#10'Unchecked folders have been tempora' +
                  'rily removed'#13#10'from the library path.'#13#10' '#13#10'Folders shown in red' +
                  ' do not exist and may be removed.'
                ItemHeight = 16
                PopupMenu = pmDelphiPathbox
                Style = lbOwnerDrawFixed
                TabOrder = 0
                OnClickCheck = DelphiListClickCheck
                OnDblClick = ListDblClick
                OnDrawItem = ListDrawItem
                OnKeyDown = ListKeyDown
              end
            end
          end
          object CustomSheet: TTabSheet
            Caption = 'Custom search path'
            object pCheckDelphiList: TPanel
              Left = 0
              Top = 131
              Width = 359
              Height = 17
              Align = alBottom
              BevelOuter = bvNone
              Caption = 'Check item to recurse into folder'
              TabOrder = 1
            end
            object pCustom: TPanel
              Left = 0
              Top = 0
              Width = 359
              Height = 131
              Align = alClient
              BevelOuter = bvNone
              TabOrder = 0
              OnResize = pCustomResize
              object CustomList: TCheckListBox
                Left = 12
                Top = 4
                Width = 343
                Height = 123
                Hint = 
                  'The directories on this path will be searched each time the '#13#10'"' +
                  'Pathlark" is invoked by pressing the action hotkey.'#13#10' '#13#10'This pa' +
                  'th has no effect on the compiler, linker, or the rest '#13#10'of the ID' +
                  'E.'#13#10#13#10'Add the string %PROJECTDIR% to make the loader'#13#10'search th' +
                  'e current project directory, too.'#13#10' '#13#10'Folders shown in red do n' +
                  'ot exist and may be removed.'
                ItemHeight = 16
                PopupMenu = pmCustomPath
                Style = lbOwnerDrawFixed
                TabOrder = 0
                OnDblClick = ListDblClick
                OnDrawItem = ListDrawItem
                OnKeyDown = ListKeyDown
              end
            end
          end
        end
      end
    end
  end
  object btOK: TButton
    Left = 115
    Top = 351
    Width = 75
    Height = 25
    Caption = 'OK'
    ModalResult = 1
    TabOrder = 1
    OnClick = btOKClick
  end
  object btCancel: TButton
    Left = 232
    Top = 351
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
  object pmDelphiPathbox: TPopupMenu
    object mnuCopyItem: TMenuItem
      Caption = 'Copy item to edit control'
      Default = True
      OnClick = mnuCopyItemClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
    object mnuRestoreDelphiPath: TMenuItem
      Caption = 'Restore library path'
      OnClick = mnuRestoreDelphiPathClick
    end
  end
  object pmCustomPath: TPopupMenu
    object pmCopyItem: TMenuItem
      Caption = 'Copy item to edit control'
      Default = True
      OnClick = pmCopyItemClick
    end
  end
end
